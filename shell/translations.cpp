#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

std::unique_ptr<QTranslator> installPlatformTranslations(const QLocale& locale)
{
    auto translator = std::make_unique<QTranslator>();
    // qtbase_de.qm and the like: the dialogs and boxes are all in qtbase.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

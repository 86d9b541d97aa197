#pragma once
// The platform's own words in the user's language: the buttons of the file
// dialogs and message boxes, their labels and column titles come from Qt's
// translations, as they would from the desktop on any other program. The
// program's own texts are fixed and never translated.
#include <QLocale>
#include <QTranslator>
#include <memory>

// Loads Qt's translation for `locale` from Qt's translations folder and
// installs it in the application; the translation stays in use as long as
// the returned translator lives. Null when Qt has none for that language.
std::unique_ptr<QTranslator> installPlatformTranslations(const QLocale& locale = QLocale());

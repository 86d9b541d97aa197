// Owns the X11 clipboard with MIB MiB of text until it is killed, so that
// bench/clipboard.sh can read it with another program and watch this one's
// memory. "lazy" makes the text only when asked for it (QMimeData's
// retrieveData), as a copy of the merged text without a size limit would;
// "eager" hands Qt the text at once, as the view's copy does.
//     clipboard_bench MIB lazy|eager
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Lines of 78 digits and CR LF, made when another program asks.
class LazyText final : public QMimeData {
public:
    explicit LazyText(qsizetype bytes) : bytes_(bytes) {}
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
    QVariant retrieveData(const QString&, QMetaType) const override
    {
        std::fprintf(stderr, "text asked for\n");
        QByteArray text(bytes_, '7');
        for (qsizetype at = 78; at + 1 < bytes_; at += 80) {
            text[at] = '\r';
            text[at + 1] = '\n';
        }
        return text;
    }

private:
    qsizetype bytes_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const qsizetype bytes = qsizetype(std::atoll(argv[1])) * 1024 * 1024;
    const bool lazy = std::strcmp(argv[2], "lazy") == 0;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QTimer::singleShot(0, [&] {
        if (lazy)
            QGuiApplication::clipboard()->setMimeData(new LazyText(bytes));
        else
            QGuiApplication::clipboard()->setText(QString(bytes, QLatin1Char('7')));
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}

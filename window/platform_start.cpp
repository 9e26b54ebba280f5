#include "window/platform_start.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Held {
    QtMsgType type;
    QString text;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
};

QtMessageHandler qt_handler = nullptr;
QList<Held> held;

bool FromThePlatform(const QMessageLogContext &context) {
    return context.category != nullptr && std::strncmp(context.category, "qt.qpa", 6) == 0;
}

// What the platform could not reach, from its own first words: the display ("could not connect to
// display :99"), else the plugin ("Could not find the Qt platform plugin \"x\" in \"\""), with the
// plugins there are. Qt's fatal sentence only where the platform said nothing.
QString Cause(const QString &fatal) {
    const Held *first = nullptr;
    for (const Held &message : held) {
        if (message.category.startsWith("qt.qpa.xcb") || message.category.startsWith("qt.qpa.wayland")) {
            return message.text.trimmed();
        }
        if (first == nullptr) first = &message;
    }
    if (first == nullptr) return fatal.simplified();
    const qsizetype available = fatal.indexOf(QStringLiteral("Available platform plugins are:"));
    if (available < 0) return first->text.trimmed();
    return first->text.trimmed() + QStringLiteral(" (") + fatal.mid(available).simplified() + QStringLiteral(")");
}

void Hold(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "dds: the window cannot be opened: %s\n", Cause(text).toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (!FromThePlatform(context)) {
        qt_handler(type, context, text);
        return;
    }
    held.append({type, text, context.category, context.file, context.function, context.line});
}

}  // namespace

void HoldPlatformMessagesUntilStarted() { qt_handler = qInstallMessageHandler(Hold); }

void StartedOnThePlatform() {
    qInstallMessageHandler(qt_handler);
    for (const Held &message : held) {
        const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
                                         message.category.constData());
        qt_handler(message.type, context, message.text);
    }
    held.clear();
}

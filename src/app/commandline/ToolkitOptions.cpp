#include "app/commandline/ToolkitOptions.h"

#include <QString>

#include <cstddef>

namespace {

// From the documentation of QGuiApplication and QApplication (X11 ones included).
const char* const kWithValue[] = {"platform",
                                  "platformpluginpath",
                                  "platformtheme",
                                  "plugin",
                                  "qwindowgeometry",
                                  "geometry",
                                  "qwindowtitle",
                                  "title",
                                  "qwindowicon",
                                  "icon",
                                  "session",
                                  "display",
                                  "name",
                                  "style",
                                  "stylesheet"};
const char* const kFlags[] = {"reverse", "widgetcount", "nograb", "dograb"};
const char* const kInline[] = {"style", "stylesheet", "qmljsdebugger"};

template <size_t N> bool Contains(const char* const (&names)[N], QStringView name) {
    for (const char* candidate : names) {
        if (name == QLatin1StringView(candidate))
            return true;
    }
    return false;
}

} // namespace

std::optional<TToolkitOption> ToolkitOption(const QString& arg) {
    if (!arg.startsWith(u'-'))
        return std::nullopt;
    const QStringView name = QStringView(arg).mid(arg.startsWith(u"--") ? 2 : 1);
    if (name.isEmpty())
        return std::nullopt;
    const qsizetype eq = name.indexOf(u'=');
    if (eq >= 0) {
        if (!Contains(kInline, name.left(eq)))
            return std::nullopt;
        return TToolkitOption{arg.left(arg.indexOf(u'=')), false};
    }
    if (Contains(kWithValue, name))
        return TToolkitOption{arg, true};
    if (Contains(kFlags, name))
        return TToolkitOption{arg, false};
    return std::nullopt;
}

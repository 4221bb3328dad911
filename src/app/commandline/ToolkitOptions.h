#pragma once

#include <QString>

#include <optional>

// The command-line options that Qt's application object reads for the window (-platform,
// -style...). The window's command line accepts these besides its own, so that Qt keeps
// working as documented; everything else is refused.
struct TToolkitOption {
    QString name;   // as given, without an inline value ("-style")
    bool needsNext; // the value is the next argument
};

// The toolkit option that `arg` starts, or none. Qt reads "--name" as "-name", so both are
// accepted; "-style=NAME", "-stylesheet=FILE" and "-qmljsdebugger=..." carry their value inline.
std::optional<TToolkitOption> ToolkitOption(const QString& arg);

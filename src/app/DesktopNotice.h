#pragma once

#include <QString>

// A desktop notification through the freedesktop notification service on the session bus;
// silently nothing where there is no session bus or no service. Returns whether it was sent.
bool SendDesktopNotice(const QString& summary, const QString& body);

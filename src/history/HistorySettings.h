#pragma once

#include <QString>

// Where the history goes: [History] Database of config.ini, or history.sqlite in the user's
// data folder when that is empty. Empty when history is switched off ([History] Enabled=0).
QString HistoryDatabasePath();

// [History] Password: the PostgreSQL password for a URI without its own; empty when unset (libpq
// then looks at PGPASSWORD and ~/.pgpass). A config.ini that holds a password, there or in the
// URI, is made readable by its owner only.
QString HistoryDatabasePassword();

// The settings a run was made with, as compact JSON for the history. The digest pieces of the
// text-semantic service are left out and the service address loses any user name and password.
QString SettingsSnapshotJson();

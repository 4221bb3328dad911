#pragma once

#include <QString>

class QObject;
class QWebEngineProfile;

// The user's browser folder: "browser" in the data folder (QStandardPaths::AppDataLocation).
QString DefaultBrowserFolder();

// A profile kept on disk in `folder`, so cookies (and with them a solved captcha) carry over
// between runs: every cookie is kept, session ones too. Pages run scripts but no plugins,
// open no windows of their own, and every download is refused. Owned by `parent`.
QWebEngineProfile* NewBrowserProfile(const QString& folder, QObject* parent);

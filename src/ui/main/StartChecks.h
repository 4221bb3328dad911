#pragma once

#include "settings/SourceSettings.h"

#include <QString>
#include <QStringList>

class TParser;

// The field of the Options dialog ("API key", "Folder ID", "Login", "Password", "API URL")
// that the chosen result source needs and `params` leaves empty; empty when nothing is
// missing. The page-walking sources (html, browser) need none.
QString MissingSourceField(const TSourceParams& params);

// Why a run over `phrases` with these engines must not start, in words for the user: no
// phrase at all (blank lines only), or an engine whose result source lacks a setting (naming the Options
// dialog's field). Empty when the run may start.
QString StartRefusal(const QStringList& phrases, const TParser* google, const TParser* yandex);

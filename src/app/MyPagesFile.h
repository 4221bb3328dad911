#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Reads a my-pages file: UTF-8 lines PHRASE<TAB>URL (CR LF or LF; empty lines skipped), each
// phrase one of `phrases`. Returns false with `error` naming the line and the reason ("line 3:
// no tab between the phrase and the URL") at the first bad line; `pages` then holds nothing.
bool ParseMyPagesFile(const QByteArray& bytes, const QStringList& phrases, QHash<QString, QString>& pages,
                      QString& error);

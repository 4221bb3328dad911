#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Fills the placeholders of an API URL template ("{query}", "{page}", "{start}", "{num}",
// "{region}", "{key}"): each "{name}" with a value in `values` is replaced by it, other text
// (unknown braces too) stays. The values are inserted as given; the caller encodes them.
QString FillUrlTemplate(const QString& urlTemplate, const QMap<QString, QString>& values);

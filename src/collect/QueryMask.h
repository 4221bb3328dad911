#pragma once

#include <QString>
#include <QVariantList>

// Fills a query mask such as "q=%s&num=%d" in order: %s takes a text, %d an integer, %%
// is a percent sign. Returns false when the placeholders do not match the arguments.
bool FormatQueryMask(const QString& mask, const QVariantList& args, QString& result);

#pragma once

#include "control/RunController.h"
#include "run/ResultFields.h"
#include "support/TempConfig.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class TMemTable;

// One row of the result table for a test, by field name instead of 23 positional values:
// texts start null and counts 0, and each Set names the field it fills.
//
//     table.AppendRecord(TResultRow().Set(TResultField::Engine, kGoogle).Set(TResultField::Num, 1));
class TResultRow final {
public:
    TResultRow();

    TResultRow& Set(TResultField field, const QVariant& value);
    QVariant Get(TResultField field) const;
    // The values in table order, as TMemTable::AppendRecord takes them.
    operator QVariantList() const { return values; }

private:
    QVariantList values;
};

// A run controller over the two test engines ("Google", "Яндекс", finding nothing) with a
// config.ini of its own, whose result table a test fills directly with TResultRows. The table
// stays closed, as before a first run, until the test opens it.
struct TResultTableFixture {
    TResultTableFixture();
    ~TResultTableFixture();
    TResultTableFixture(const TResultTableFixture&) = delete;
    TResultTableFixture& operator=(const TResultTableFixture&) = delete;

    TMemTable& table() const;
    // Opens the table empty (closed first when it was open).
    void reopen() const;

    TempConfig config;
    std::unique_ptr<TRunController> controller;
};

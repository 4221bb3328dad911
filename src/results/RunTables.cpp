#include "results/RunTables.h"

#include "platform/MemTable.h"
#include "results/ResultFields.h"

void AddTagFields(TMemTable& table) {
    table.AddField(QStringLiteral("name"), TFieldType::String, 50);
    table.AddField(QStringLiteral("Value"), TFieldType::String, 2048);
    table.AddField(QStringLiteral("parentid"), TFieldType::Integer);
}

void AddLogFields(TMemTable& table) {
    table.AddField(QStringLiteral("dt"), TFieldType::DateTime);
    table.AddField(QStringLiteral("type"), TFieldType::SmallInt);
    table.AddField(QStringLiteral("Message"), TFieldType::String, 255);
    table.AddField(QStringLiteral("Exception"), TFieldType::String, 255);
}

void MoveRunTextsOut(ITextStore* store, TMemTable& mainTable, TMemTable& tagTable) {
    const int content = FieldIndexOf(TResultField::Content);
    mainTable.MoveTextsOut(
        store, 0, {content, FieldIndexOf(TResultField::MetaKeyword), FieldIndexOf(TResultField::MetaDescr)},
        {content});
    tagTable.MoveTextsOut(store, 1, {tagTable.FieldByName(QStringLiteral("Value"))});
}

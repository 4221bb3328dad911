#include "run/RunTables.h"

#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"

void AddTagFields(TMemTable& table) {
    table.AddField(QStringLiteral("name"), TFieldType::String, 50);
    table.AddField(QStringLiteral("Value"), TFieldType::String, kTagValueChars);
    table.AddField(QStringLiteral("parentid"), TFieldType::Integer);
}

void AddLogFields(TMemTable& table) {
    table.AddField(QStringLiteral("dt"), TFieldType::DateTime);
    table.AddField(QStringLiteral("type"), TFieldType::SmallInt);
    table.AddField(QStringLiteral("Message"), TFieldType::String, 255);
    table.AddField(QStringLiteral("Exception"), TFieldType::String, 255);
}

void MoveRunTextsOut(ITextStore* store, TMemTable& mainTable, TMemTable& tagTable) {
    // The grid keeps what it draws for every row (counts, URL, titles, code) in memory; the
    // snippet and the page's texts are read back for the cells on screen.
    const int content = FieldIndexOf(TResultField::Content);
    mainTable.MoveTextsOut(store, 0,
                           {content, FieldIndexOf(TResultField::Description),
                            FieldIndexOf(TResultField::MetaKeyword), FieldIndexOf(TResultField::MetaDescr)},
                           {content});
    // A page has some twenty tag rows (its headings above all), each a short text: together
    // they weigh more than the page's result row, so they all go.
    tagTable.MoveTextsOut(store, 1, {tagTable.FieldByName(QStringLiteral("Value"))}, {}, 0);
}

void MoveLogTextsOut(ITextStore* store, TMemTable& logTable) {
    logTable.MoveTextsOut(
        store, 2,
        {logTable.FieldByName(QStringLiteral("Message")), logTable.FieldByName(QStringLiteral("Exception"))},
        {}, 0);
}

void ShareRepeatingTexts(TMemTable& mainTable, TMemTable& tagTable) {
    mainTable.SetRepeatingTexts(FieldIndexOf(TResultField::Engine));
    mainTable.SetRepeatingTexts(FieldIndexOf(TResultField::Keyword));
    tagTable.SetRepeatingTexts(tagTable.FieldByName(QStringLiteral("name")));
}

QString TagValueOf(const TMemTable& tagTable, qint32 recId, QStringView name) {
    if (!tagTable.Active() || recId <= 0)
        return QString();
    const int parentField = tagTable.FieldByName(QStringLiteral("parentid"));
    const int nameField = tagTable.FieldByName(QStringLiteral("name"));
    const int valueField = tagTable.FieldByName(QStringLiteral("Value"));
    const int count = tagTable.RecordCount();
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (tagTable.IntValue(middle, parentField) < recId)
            low = middle + 1;
        else
            high = middle;
    }
    for (int tag = low; tag < count && tagTable.IntValue(tag, parentField) == recId; ++tag) {
        if (tagTable.TextValue(tag, nameField) == name)
            return tagTable.TextValue(tag, valueField);
    }
    // Not found where the order puts it: the rows may stand in another order.
    for (int tag = 0; tag < count; ++tag) {
        if (tagTable.IntValue(tag, parentField) == recId && tagTable.TextValue(tag, nameField) == name)
            return tagTable.TextValue(tag, valueField);
    }
    return QString();
}

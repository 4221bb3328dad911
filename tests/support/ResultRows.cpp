#include "support/ResultRows.h"

#include "platform/tables/MemTable.h"
#include "support/TestEngineParser.h"

TResultRow::TResultRow() : values(kResultFieldCount) {
    for (int i = 0; i < kResultFieldCount; ++i)
        values[i] = kResultFields[size_t(i)].isText ? QVariant() : QVariant(0);
}

TResultRow& TResultRow::Set(TResultField field, const QVariant& value) {
    values[FieldIndexOf(field)] = value;
    return *this;
}

QVariant TResultRow::Get(TResultField field) const {
    return values.at(FieldIndexOf(field));
}

TResultTableFixture::TResultTableFixture()
    : controller(std::make_unique<TRunController>(TestEngine(QStringLiteral("Google")),
                                                  TestEngine(QStringLiteral("Яндекс")),
                                                  std::make_unique<TFakeInternetZone>(std::nullopt))) {}

TResultTableFixture::~TResultTableFixture() = default;

TMemTable& TResultTableFixture::table() const {
    return controller->MainTable();
}

void TResultTableFixture::reopen() const {
    table().Close();
    table().Open();
}

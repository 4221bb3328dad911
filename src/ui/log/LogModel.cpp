#include "ui/log/LogModel.h"

#include "platform/log/LogData.h"
#include "platform/system/Translations.h"
#include "platform/tables/TableModel.h"
#include "ui/look/DataModule.h"

#include <QLocale>

TLogModel::TLogModel(TMemTable* logTable, QObject* parent)
    : QIdentityProxyModel(parent), tableModel(new TMemTableModel(logTable, this)) {
    setSourceModel(tableModel);
}

void TLogModel::Flush() {
    tableModel->Flush();
}

QString TLogModel::TimeText(const QDateTime& dt) {
    if (!dt.isValid())
        return QString();
    // The short date of the language in force (without one the system's, as the log has always
    // shown it) with a time to the second.
    const QLocale locale = TranslationLanguage().isEmpty() ? QLocale::system() : QLocale();
    return locale.toString(dt.date(), QLocale::ShortFormat) + u' ' + dt.time().toString(u"HH:mm:ss");
}

QString TLogModel::TypeText(int type) {
    // The window names the kinds it marks with an icon, as LogTypeName does.
    switch (type) {
    case lmtInfo:
        return tr("Info");
    case lmtError:
        return tr("Error");
    default:
        return QString();
    }
}

QVariant TLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    const QVariant raw = QIdentityProxyModel::data(index, TMemTableModel::RawValueRole);
    switch (index.column()) {
    case ColumnIndex(TLogColumn::Time):
        if (role == Qt::DisplayRole)
            return TimeText(raw.toDateTime());
        break;
    case ColumnIndex(TLogColumn::Type):
        if (role == Qt::DisplayRole)
            return TypeText(raw.toInt());
        if (role == Qt::DecorationRole && DMMain) {
            if (raw.toInt() == lmtInfo)
                return DMMain->SmallIcon(TImageIndex::Info);
            if (raw.toInt() == lmtError)
                return DMMain->SmallIcon(TImageIndex::Error);
        }
        if (role == Qt::TextAlignmentRole)
            return Qt::AlignCenter;
        break;
    case ColumnIndex(TLogColumn::Message):
    case ColumnIndex(TLogColumn::Exception):
        if (role == Qt::ToolTipRole)
            return raw;
        break;
    default:
        break;
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return role == Qt::DisplayRole || role == RawValueRole ? raw : QVariant();
}

QVariant TLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case ColumnIndex(TLogColumn::Time):
            return tr("Time");
        case ColumnIndex(TLogColumn::Type):
            return tr("Type");
        case ColumnIndex(TLogColumn::Message):
            return tr("Message");
        case ColumnIndex(TLogColumn::Exception):
            return tr("Exception");
        default:
            break;
        }
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return Qt::AlignCenter;
    return QIdentityProxyModel::headerData(section, orientation, role);
}

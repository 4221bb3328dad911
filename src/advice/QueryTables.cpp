#include "advice/QueryTables.h"

#include "advice/PhraseOrder.h"
#include "platform/tables/MemTable.h"
#include "run/Averages.h"
#include "run/ResultFields.h"
#include "semantic/SemanticDataFiles.h"
#include "settings/QuerySettings.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>
#include <map>

namespace {

using K = TSerpFeatureKind;

QString PageKey(const QString& keyword, const QString& engine, const QString& region) {
    return keyword + u'\x1f' + engine + u'\x1f' + region;
}

// The signals of every results page, by PageKey.
QHash<QString, TSerpSignals> SignalsOf(const QList<TSerpFeature>& features) {
    QHash<QString, TSerpSignals> serp;
    QSet<QString> unseen;
    for (const TSerpFeature& f : features) {
        const QString key = PageKey(f.phrase, f.engine, f.region);
        TSerpSignals& s = serp[key];
        switch (f.feature) {
        case K::Unavailable:
            unseen.insert(key);
            break;
        case K::AdsTop:
        case K::AdsBottom:
            s.ads = s.ads.value_or(0) + f.count;
            break;
        case K::Shopping:
            s.shopping = true;
            break;
        case K::LocalPack:
            s.local = true;
            break;
        case K::Sitelinks:
            if (f.position == 1)
                s.firstSitelinks = std::max(s.firstSitelinks, f.count);
            break;
        default:
            break;
        }
    }
    // A page read without ads shows none; a source that cannot see them says nothing.
    for (auto it = serp.begin(); it != serp.end(); ++it) {
        if (unseen.contains(it.key()))
            it->ads.reset();
        else if (!it->ads)
            it->ads = 0;
    }
    return serp;
}

// One phrase's rows of one engine, by region in the order they came.
struct TEngineRows {
    QStringList regions;
    QHash<QString, std::vector<int>> rows;
};

QString Decimal2(double value) {
    return QString::number(std::floor(value * 100.0 + 0.5) / 100.0, 'f', 2);
}

} // namespace

TQueryRules QueryRulesFromConfig() {
    return MakeQueryRules(SemanticWordList(QStringLiteral("commercial_words.txt")), MarketplaceHosts(),
                          GeoOverlapThreshold());
}

QList<TQueryRow> RunQueryRows(const TMemTable& mainTable, const TMemTable& tagTable,
                              const QStringList& phrases, const QList<TSerpFeature>& features,
                              const QSet<qint32>& leftOut, const TBriefSettings& brief,
                              const TQueryRules& rules) {
    QList<TQueryRow> out;
    if (!mainTable.Active())
        return out;
    const int rowCount = mainTable.RecordCount();
    const auto field = [](TResultField f) { return FieldIndexOf(f); };
    TPhraseOrder order(phrases);
    QHash<QString, std::map<QString, TEngineRows, std::greater<>>> byPhrase;
    for (int row = 0; row < rowCount; ++row) {
        const QString keyword = mainTable.TextValue(row, field(TResultField::Keyword));
        order.Add(keyword);
        TEngineRows& engine = byPhrase[keyword][mainTable.TextValue(row, field(TResultField::Engine))];
        const QString region = mainTable.TextValue(row, field(TResultField::Region));
        if (!engine.rows.contains(region))
            engine.regions.append(region);
        engine.rows[region].push_back(row);
    }
    // The H1 texts of every row, from one pass over the tag table.
    QHash<int, QStringList> h1s;
    if (tagTable.Active()) {
        const int nameField = tagTable.FieldByName(QStringLiteral("name"));
        const int parentField = tagTable.FieldByName(QStringLiteral("parentid"));
        const int valueField = tagTable.FieldByName(QStringLiteral("Value"));
        for (int row = 0; row < tagTable.RecordCount(); ++row) {
            const int parent = tagTable.IntValue(row, parentField) - 1;
            if (parent >= 0 && parent < rowCount && tagTable.TextValue(row, nameField) == u"H1")
                h1s[parent].append(tagTable.TextValue(row, valueField));
        }
    }
    const QHash<QString, TSerpSignals> serp = SignalsOf(features);
    for (const QString& keyword : order.List()) {
        const auto engines = byPhrase.constFind(keyword);
        if (engines == byPhrase.constEnd())
            continue;
        for (const auto& [engine, regions] : *engines) {
            QList<QSet<QString>> hosts;
            const qsizetype first = out.size();
            for (const QString& region : regions.regions) {
                std::vector<TQueryPage> top;
                QSet<QString> topHosts;
                for (const int row : regions.rows.value(region)) {
                    TQueryPage& page = top.emplace_back();
                    page.page.position = mainTable.IntValue(row, field(TResultField::Num));
                    page.page.url = mainTable.TextValue(row, field(TResultField::Url));
                    page.page.failed =
                        IsFailedResponse(mainTable.IntValue(row, field(TResultField::RespCode)));
                    page.page.leftOut = leftOut.contains(TMemTable::RecIdOf(row));
                    page.schemaTypes = mainTable.TextValue(row, field(TResultField::SchemaTypes));
                    page.priceCount = mainTable.IntValue(row, field(TResultField::PriceCount));
                    page.cart = mainTable.IntValue(row, field(TResultField::Cart));
                    page.title = mainTable.TextValue(row, field(TResultField::SiteTitle));
                    page.h1s = h1s.value(row);
                    if (page.page.position >= 1 && page.page.position <= 10) {
                        if (const QString host = PageHost(page.page.url); !host.isEmpty())
                            topHosts.insert(host);
                    }
                }
                hosts.append(topHosts);
                TQueryRow row;
                row.keyword = keyword;
                row.engine = engine;
                row.region = region;
                // A page read without a single block has no feature line: it showed no ads.
                const auto read = serp.constFind(PageKey(keyword, engine, region));
                row.figures =
                    QueryFigures(top, read != serp.constEnd() ? *read : TSerpSignals{0}, brief, rules);
                out.append(row);
            }
            if (const std::optional<double> overlap = TopOverlap(hosts)) {
                // The geo verdict reads the overlap as the files show it, to two decimals.
                const double shown = Decimal2(*overlap).toDouble();
                for (qsizetype i = first; i < out.size(); ++i) {
                    out[i].overlap = shown;
                    out[i].geo = GeoOf(shown, rules.geoOverlap);
                }
            }
        }
    }
    return out;
}

QString QueryWordCaption(const QString& word) {
    static const char* const kWords[] = {
        QT_TRANSLATE_NOOP("QueryKinds", "informational"), QT_TRANSLATE_NOOP("QueryKinds", "mixed"),
        QT_TRANSLATE_NOOP("QueryKinds", "commercial"),    QT_TRANSLATE_NOOP("QueryKinds", "local"),
        QT_TRANSLATE_NOOP("QueryKinds", "navigational"),  QT_TRANSLATE_NOOP("QueryKinds", "transactional"),
        QT_TRANSLATE_NOOP("QueryKinds", "dependent"),     QT_TRANSLATE_NOOP("QueryKinds", "independent")};
    for (const char* source : kWords) {
        if (word == QLatin1StringView(source))
            return QCoreApplication::translate("QueryKinds", source);
    }
    return word;
}

QString QuerySummary(const TQueryRow& row) {
    const TQueryFigures& f = row.figures;
    QStringList parts;
    if (f.share)
        parts << QCoreApplication::translate("QueryKinds", "commercial pages %1 of %2 (%3 %), %4")
                     .arg(f.commercialPages)
                     .arg(f.pages)
                     .arg(*f.share)
                     .arg(QueryWordCaption(f.commerciality));
    else
        parts << QCoreApplication::translate("QueryKinds", "commercial pages %1 of %2, too few to judge by")
                     .arg(f.commercialPages)
                     .arg(f.pages);
    parts << (f.ads ? QCoreApplication::translate("QueryKinds", "ads %1").arg(*f.ads)
                    : QCoreApplication::translate("QueryKinds", "ads not visible"));
    if (!f.intent.isEmpty())
        parts << QCoreApplication::translate("QueryKinds", "intent: %1").arg(QueryWordCaption(f.intent));
    if (row.overlap)
        parts << QCoreApplication::translate("QueryKinds", "overlap of the regions %1, %2")
                     .arg(Decimal2(*row.overlap),
                          row.geo == u"dependent"
                              ? QCoreApplication::translate("QueryKinds", "depends on the region")
                              : QCoreApplication::translate("QueryKinds", "the same in every region"));
    return parts.join(QStringLiteral("; "));
}

QStringList QueryColumnNames() {
    return {QStringLiteral("keyword"),
            QStringLiteral("engine"),
            QStringLiteral("region"),
            QStringLiteral("pages"),
            QStringLiteral("commercial_pages"),
            QStringLiteral("commercial_share"),
            QStringLiteral("commerciality"),
            QStringLiteral("ads"),
            QStringLiteral("intent"),
            QStringLiteral("overlap"),
            QStringLiteral("geo")};
}

QStringList QueryRowCells(const TQueryRow& row) {
    const TQueryFigures& f = row.figures;
    return {row.keyword,
            row.engine,
            row.region,
            QString::number(f.pages),
            QString::number(f.commercialPages),
            f.share ? QString::number(*f.share) : QString(),
            f.commerciality,
            f.ads ? QString::number(*f.ads) : QString(),
            f.intent,
            row.overlap ? Decimal2(*row.overlap) : QString(),
            row.geo};
}

QList<QStringList> QueryRows(const QList<TQueryRow>& rows) {
    QList<QStringList> out{QueryColumnNames()};
    for (const TQueryRow& row : rows)
        out.append(QueryRowCells(row));
    return out;
}

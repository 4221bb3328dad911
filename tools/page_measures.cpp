// Prints what the page analysis measures on each HTML file given, one JSON object a line, so that
// two builds can be compared page by page and field by field (tools/compare_measures.py): the
// title, the meta texts, every tag pair, the visible text with its counts, the phrase measures
// for a phrase the page would be found for (the first two words of its title, else of its text)
// and the terms counted at intake: terms sorted, each term's forms in the order they were first
// met and each pair's forms sorted (an older build gave those in the order of a hash). Files are decoded as a
// fetch without a Content-Type header decodes them.
//   page_measures PAGE.html... > measures.jsonl
#include "advice/RunTermCounts.h"
#include "analysis/Terms.h"
#include "analysis/TermsCodec.h"
#include "collect/BodyDecoding.h"
#include "pages/PageExtraction.h"
#include "pages/PhraseOccurrences.h"
#include "pages/SiteInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

namespace {

QJsonArray Zones(const TTermCounts& counts) {
    QJsonArray zones;
    for (const int n : counts.zones)
        zones.append(n);
    return zones;
}

// Terms by key, each with its zones and its forms, sorted by their text when `sortForms`.
QJsonArray Sorted(const QHash<QString, TTermCounts>& terms, bool sortForms) {
    QStringList keys = terms.keys();
    keys.sort();
    QJsonArray out;
    for (const QString& key : keys) {
        const TTermCounts& counts = terms[key];
        std::vector<TTermForm> forms = counts.forms;
        if (sortForms)
            std::sort(forms.begin(), forms.end(),
                      [](const TTermForm& a, const TTermForm& b) { return a.form < b.form; });
        QJsonArray formList;
        for (const TTermForm& form : forms)
            formList.append(QJsonArray{form.form, form.count});
        out.append(QJsonArray{key, Zones(counts), formList});
    }
    return out;
}

QJsonObject Measures(const QString& name, const QString& html) {
    QString phrase;
    {
        TSiteInfo probe;
        ExtractPageFields(probe, html);
        QStringList words = PhraseWords(probe.sitetitle);
        if (words.size() < 2)
            words = PhraseWords(probe.plaintext.left(200));
        phrase = words.mid(0, 2).join(u' ');
    }
    TSiteInfo record;
    record.keyword = phrase;
    record.RespCode = 200;
    ExtractPageFields(record, html);
    QJsonArray pairs;
    for (const TMetaInfo& pair : record.metainfo)
        pairs.append(QJsonArray{pair.name, pair.value});
    QJsonObject page;
    page[u"page"] = name;
    page[u"phrase"] = phrase;
    page[u"title"] = record.sitetitle;
    page[u"title_chars"] = record.sitetitle_chars;
    page[u"title_words"] = record.sitetitle_words;
    page[u"keywords"] = record.sitemeta_keywords;
    page[u"keywords_chars"] = record.sitemeta_keywords_chars;
    page[u"keywords_words"] = record.sitemeta_keywords_words;
    page[u"description"] = record.sitemeta_descr;
    page[u"description_chars"] = record.sitemeta_descr_chars;
    page[u"description_words"] = record.sitemeta_descr_words;
    page[u"tags"] = pairs;
    page[u"text"] = record.plaintext;
    page[u"text_chars"] = record.plaintext_chars;
    page[u"text_words"] = record.plaintext_words;
    page[u"title_phrase"] = record.SiteTitle_phrase;
    page[u"title_allwords"] = record.SiteTitle_allwords;
    page[u"description_phrase"] = record.sitemeta_descr_phrase;
    page[u"h1_phrase"] = record.h1_phrase;
    page[u"text_phrase"] = record.plaintext_phrase;
    page[u"text_forms"] = record.plaintext_forms;
    const std::optional<TPageTerms> terms = UnpackPageTerms(IntakeTermCounts(record));
    page[u"terms"] = terms ? Sorted(terms->words, false) : QJsonArray();
    page[u"pairs"] = terms ? Sorted(terms->bigrams, true) : QJsonArray();
    return page;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PAGE.html...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        QFile in(QString::fromLocal8Bit(argv[i]));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const QJsonObject page =
            Measures(QFileInfo(in.fileName()).fileName(), DecodeBody(in.readAll(), QByteArray()));
        const QByteArray line = QJsonDocument(page).toJson(QJsonDocument::Compact);
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}

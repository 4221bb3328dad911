#include "collect/features/FeatureWalk.h"

#include "collect/TodayMarkup.h"
#include "platform/html/HtmlDocument.h"

#include <QSet>

#include <QUrl>
#include <algorithm>

TFeatureWalk::TFeatureWalk(const THtmlDocument& document, const TOrganicLinks& organicLinks)
    : all(document.all()), organic(organicLinks) {
    // Depths from the parents, on a stack of the open ancestors.
    depth.resize(all.size());
    std::vector<const THtmlElement*> open;
    for (size_t i = 0; i < all.size(); ++i) {
        const THtmlElement* parent = all[i]->parentElement();
        while (!open.empty() && open.back() != parent)
            open.pop_back();
        depth[i] = int(open.size());
        open.push_back(all[i]);
    }
    for (const THtmlElement* link : organic)
        for (const THtmlElement* p = link; p; p = p->parentElement())
            ++holds[p];
}

void TFeatureWalk::FindOrganicBlocks() {
    blockOf.clear();
    for (size_t r = 0; r < organic.size(); ++r) {
        const THtmlElement* block = organic[r];
        if (holds[block] != 1)
            continue; // the same link twice: no block of its own
        while (block->parentElement() && holds[block->parentElement()] == 1 &&
               !IsContainer(*block->parentElement()))
            block = block->parentElement();
        blockOf.emplace(block, int(r));
    }
}

bool TFeatureWalk::ClassHas(QByteArrayView classes, QByteArrayView token) {
    qsizetype from = 0;
    while (true) {
        const qsizetype at = classes.indexOf(token, from);
        if (at < 0)
            return false;
        const qsizetype end = at + token.size();
        const bool startOk =
            at == 0 || classes[at - 1] == ' ' || classes[at - 1] == '\t' || classes[at - 1] == '\n';
        const bool endOk =
            end == classes.size() || classes[end] == ' ' || classes[end] == '\t' || classes[end] == '\n';
        if (startOk && endOk)
            return true;
        from = at + 1;
    }
}

void TFeatureWalk::Run(const std::function<void(TFeatureWalk&, const THtmlElement&)>& visit) {
    FindOrganicBlocks();
    for (size_t i = 0; i < all.size(); ++i) {
        const THtmlElement* e = all[i];
        const int d = depth[i];
        // The results before an element count whether or not a claim holds it.
        while (nextOrganic < organic.size() && organic[nextOrganic] == e) {
            ++nextOrganic;
            passed = int(nextOrganic);
        }
        if (organicDepth >= 0 && d <= organicDepth) {
            organicDepth = -1;
            organicBlock = -1;
        }
        if (sideDepth >= 0 && d <= sideDepth)
            sideDepth = -1;
        if (claimDepth >= 0) {
            if (d > claimDepth)
                continue;
            claimDepth = -1;
        }
        current = i;
        currentId = e->attributeBytes("id");
        currentClass = e->attributeBytes("class");
        if (organicDepth < 0) {
            const auto block = blockOf.find(e);
            if (block != blockOf.end()) {
                organicBlock = block->second;
                organicDepth = d;
            }
        }
        if (sideDepth < 0 && !currentId.isEmpty()) {
            for (const QByteArrayView id : sideIds)
                if (currentId == id)
                    sideDepth = d;
        }
        visit(*this, *e);
    }
}

void TFeatureWalk::MarkSide() {
    if (sideDepth < 0)
        sideDepth = depth[current];
}

void TFeatureWalk::ClaimElement() {
    claimDepth = depth[current];
}

bool TFeatureWalk::IsContainer(const THtmlElement& element) const {
    const QString& tag = element.tagName();
    if (tag == QLatin1String("BODY") || tag == QLatin1String("HTML") || tag == QLatin1String("MAIN") ||
        tag == QLatin1String("UL") || tag == QLatin1String("OL"))
        return true;
    const QByteArrayView id = element.attributeBytes("id");
    if (id.isEmpty())
        return false;
    for (const QByteArrayView c : containerIds)
        if (id == c)
            return true;
    for (const QByteArrayView c : sideIds)
        if (id == c)
            return true;
    return false;
}

size_t TFeatureWalk::SectionRoot() const {
    const THtmlElement* root = all[current];
    if (holds.count(root))
        return current;
    int up = 0;
    for (const THtmlElement* p = root->parentElement(); p; p = p->parentElement()) {
        if (holds.count(p) || IsContainer(*p))
            break;
        root = p;
        ++up;
    }
    // The root is an ancestor of the visited element: it stands `up` levels above it, and
    // before it in document order.
    size_t index = current;
    const int rootDepth = depth[current] - up;
    while (index > 0 && depth[index] != rootDepth)
        --index;
    return index;
}

void TFeatureWalk::ClaimSection() {
    claimDepth = depth[SectionRoot()];
}

size_t TFeatureWalk::SubtreeEnd(size_t index) const {
    size_t end = index + 1;
    while (end < all.size() && depth[end] > depth[index])
        ++end;
    return end;
}

TSerpFeature& TFeatureWalk::Add(TSerpFeatureKind kind, int count) {
    TSerpFeature feature;
    feature.feature = kind;
    feature.count = count;
    feature.position = Position();
    features.append(std::move(feature));
    return features.back();
}

QList<TSerpFeature> TFeatureWalk::TakeFeatures() {
    QList<TSerpFeature> out = std::move(features);
    features.clear();
    return out;
}

TBlockScan::TBlockScan(const TFeatureWalk& walk, size_t first, size_t end) {
    QSet<QString> seen;
    QSet<QString> seenAll;
    for (size_t i = first; i < end; ++i) {
        const THtmlElement& e = walk.At(i);
        const QString& tag = e.tagName();
        const QByteArrayView classes = e.attributeBytes("class");
        if (tag == QLatin1String("A")) {
            if (FeatureLinks::IsSearchLink(e)) {
                searchLinks.push_back(&e);
            } else {
                const QString url = FeatureLinks::WebAddress(e);
                const QString key = FeatureLinks::Comparable(url);
                if (!url.isEmpty() && !seenAll.contains(key)) {
                    seenAll.insert(key);
                    allLinks.append(url);
                    if (!FeatureLinks::IsEngineHost(FeatureLinks::HostOf(url)))
                        links.append(url);
                }
            }
        } else if (tag == QLatin1String("H3") || tag == QLatin1String("H4")) {
            ++headings;
        } else if (tag == QLatin1String("G-INNER-CARD")) {
            ++cards;
        } else if (tag == QLatin1String("VIDEO-VOYAGER")) {
            ++videos;
        }
        const QByteArrayView question = e.attributeBytes("data-q");
        if (!question.isEmpty())
            questions.append(QString::fromUtf8(question));
        else if (TFeatureWalk::ClassHas(classes, "related-question-pair"))
            questions.append(e.innerText());
        if (!e.attributeBytes("data-vid").isEmpty())
            ++videos;
        if (e.attributeBytes("role") == QByteArrayView("heading") &&
            e.attributeBytes("aria-level") == QByteArrayView("3"))
            ++headings;
        if (!classes.isEmpty()) {
            products += TFeatureWalk::ClassHas(classes, "pla-unit") ? 1 : 0;
            places += TFeatureWalk::ClassHas(classes, "rllt__link") ? 1 : 0;
            ads += TFeatureWalk::ClassHas(classes, "ads-ad") ? 1 : 0;
        }
        if (!e.attributeBytes("data-text-ad").isNull())
            ++ads;
    }
}

namespace FeatureBlocks {

namespace {

int FirstOf(std::initializer_list<int> counts) {
    for (const int c : counts)
        if (c > 0)
            return c;
    return 0;
}

void AddLinks(TSerpFeature& feature, const TBlockScan& scan) {
    for (const QString& url : scan.links)
        AddFeatureUrl(feature, url);
}

} // namespace

void ReadBlock(TFeatureWalk& w, TSerpFeatureKind kind, size_t root) {
    using K = TSerpFeatureKind;
    const TBlockScan scan(w, root + 1, w.SubtreeEnd(root));
    const int links = int(scan.links.size());
    switch (kind) {
    case K::RelatedSearches: {
        // A block may show its searches twice (columns for wide and narrow screens).
        TSerpFeature& f = w.Add(kind, 0);
        QSet<QString> seen;
        for (const THtmlElement* link : scan.searchLinks) {
            const QString text = link->innerText().simplified();
            if (text.isEmpty() || seen.contains(text.toLower()))
                continue;
            seen.insert(text.toLower());
            ++f.count;
            AddFeatureText(f, text);
        }
        break;
    }
    case K::PeopleAlsoAsk: {
        TSerpFeature& f = w.Add(kind, FirstOf({int(scan.questions.size()), scan.headings}));
        for (const QString& q : scan.questions)
            AddFeatureText(f, q);
        break;
    }
    case K::AiOverview:
    case K::FeaturedSnippet: {
        // The engine's own pages may be cited too.
        TSerpFeature& f = w.Add(kind, 1);
        for (const QString& url : scan.allLinks)
            AddFeatureUrl(f, url);
        break;
    }
    case K::Images:
    case K::KnowledgePanel:
    case K::QuickAnswer:
        w.Add(kind, 1);
        break;
    case K::LocalPack:
        w.Add(kind, FirstOf({scan.places, scan.headings}));
        break;
    case K::Shopping:
        AddLinks(w.Add(kind, FirstOf({scan.products, scan.cards, scan.headings, links})), scan);
        break;
    case K::Video:
        AddLinks(w.Add(kind, FirstOf({std::max(scan.videos, scan.headings), scan.cards, links})), scan);
        break;
    case K::AdsTop:
    case K::AdsBottom:
        w.Add(kind, FirstOf({scan.ads, scan.headings}));
        break;
    default: // top stories and any other block of cards
        AddLinks(w.Add(kind, FirstOf({std::max(scan.cards, scan.headings), links})), scan);
        break;
    }
}

} // namespace FeatureBlocks

namespace FeatureLinks {

bool IsSearchLink(const THtmlElement& link) {
    const QByteArrayView href = link.attributeBytes("href");
    if (href.isEmpty())
        return false;
    const bool search = href.contains("/search?") || href.contains("/search/?") ||
                        href.startsWith("/search") || href.startsWith("search?");
    if (!search || !(href.contains("q=") || href.contains("text=")))
        return false;
    if (href.startsWith("/") || href.startsWith("?") || href.startsWith("search"))
        return true;
    return IsEngineHost(HostOf(QString::fromUtf8(href)));
}

QString WebAddress(const THtmlElement& link) {
    const QByteArrayView href = link.attributeBytes("href");
    if (href.isEmpty())
        return {};
    QString url = QString::fromUtf8(href).trimmed();
    if (url.startsWith(QLatin1String("/url?")) || url.contains(QLatin1String("google.")))
        url = UnwrapGoogleRedirect(url);
    if (!url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return {};
    return url;
}

QString HostOf(const QString& url) {
    QString host = QUrl(url).host().toLower();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

bool IsEngineHost(const QString& host) {
    const auto under = [&host](QLatin1String domain) {
        return host == domain || host.endsWith(QLatin1Char('.') + domain);
    };
    if (under(QLatin1String("googleusercontent.com")) || under(QLatin1String("gstatic.com")) ||
        under(QLatin1String("googleadservices.com")) || under(QLatin1String("yastatic.net")) ||
        under(QLatin1String("ya.ru")) || under(QLatin1String("yandex.net")))
        return true;
    // google.com, google.co.uk, maps.google.fr, yandex.ru, yandex.com.tr ...
    for (const QString& part : host.split(QLatin1Char('.')))
        if (part == QLatin1String("google") || part == QLatin1String("yandex"))
            return true;
    return false;
}

bool SameSite(const QString& hostA, const QString& hostB) {
    const auto site = [](const QString& host) {
        const QStringList labels = host.split(u'.', Qt::SkipEmptyParts);
        if (labels.size() <= 2)
            return host;
        const int keep = labels[labels.size() - 2].size() <= 3 && labels.size() >= 3 ? 3 : 2;
        return labels.mid(labels.size() - keep).join(u'.');
    };
    return !hostA.isEmpty() && site(hostA) == site(hostB);
}

QString Comparable(const QString& url) {
    QString out = url;
    const qsizetype hash = out.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        out.truncate(hash);
    while (out.endsWith(QLatin1Char('/')))
        out.chop(1);
    const qsizetype scheme = out.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        out.remove(0, scheme + 3);
    if (out.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        out.remove(0, 4);
    return out.toLower();
}

} // namespace FeatureLinks

#include "collect/features/FeatureWalk.h"

#include "collect/TodayMarkup.h"
#include "platform/html/HtmlDocument.h"

#include <QSet>

#include <QUrl>
#include <algorithm>

TElementMarks TElementMarks::Of(const THtmlElement& element) {
    TElementMarks m;
    element.forEachAttribute([&m](QByteArrayView name, QByteArrayView value) {
        switch (name.size()) {
        case 2:
            if (name == QByteArrayView("id"))
                m.id = value;
            break;
        case 4:
            if (name == QByteArrayView("role"))
                m.role = value;
            else if (name == QByteArrayView("href"))
                m.href = value;
            break;
        case 5:
            if (name == QByteArrayView("class"))
                m.classes = value;
            break;
        case 6:
            if (name == QByteArrayView("data-q"))
                m.dataQ = value;
            break;
        case 8:
            if (name == QByteArrayView("data-vid"))
                m.dataVid = value;
            break;
        case 10:
            if (name == QByteArrayView("aria-level"))
                m.ariaLevel = value;
            break;
        case 11:
            if (name == QByteArrayView("data-attrid"))
                m.dataAttrid = value;
            break;
        case 12:
            if (name == QByteArrayView("data-text-ad"))
                m.textAd = true;
            break;
        case 14:
            if (name == QByteArrayView("data-fast-name"))
                m.fastName = value;
            else if (name == QByteArrayView("data-fast-wzrd"))
                m.fastWizard = value;
            break;
        default:
            break;
        }
    });
    return m;
}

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
        // Nothing is read in what no reader looks into: scripts, styles, drawings.
        const QString& tag = e->tagName();
        if (tag == QLatin1String("SCRIPT") || tag == QLatin1String("STYLE") || tag == QLatin1String("SVG") ||
            tag == QLatin1String("NOSCRIPT") || tag == QLatin1String("TEMPLATE")) {
            claimDepth = d;
            continue;
        }
        marks = TElementMarks::Of(*e);
        classMask = 0;
        if (!marks.classes.isEmpty() && !classTokens.empty()) {
            ForEachClass(marks.classes, [this](QByteArrayView token) {
                for (size_t t = 0; t < classTokens.size(); ++t)
                    if (token == classTokens[t])
                        classMask |= 1u << t;
            });
        }
        if (organicDepth < 0) {
            const auto block = blockOf.find(e);
            if (block != blockOf.end()) {
                organicBlock = block->second;
                organicDepth = d;
            }
        }
        if (sideDepth < 0 && !marks.id.isEmpty()) {
            for (const QByteArrayView id : sideIds)
                if (marks.id == id)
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
    QSet<QString> seenAll;
    for (size_t i = first; i < end; ++i) {
        const THtmlElement& e = walk.At(i);
        const TElementMarks m = TElementMarks::Of(e);
        const QString& tag = e.tagName();
        if (tag == QLatin1String("A")) {
            if (FeatureLinks::IsSearchLink(m.href)) {
                searchLinks.push_back(&e);
            } else {
                const QString url = FeatureLinks::WebAddress(m.href);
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
        bool questionPair = false;
        TFeatureWalk::ForEachClass(m.classes, [&](QByteArrayView token) {
            products += token == QByteArrayView("pla-unit") ? 1 : 0;
            places += token == QByteArrayView("rllt__link") ? 1 : 0;
            ads += token == QByteArrayView("ads-ad") ? 1 : 0;
            questionPair = questionPair || token == QByteArrayView("related-question-pair");
        });
        if (!m.dataQ.isEmpty())
            questions.append(QString::fromUtf8(m.dataQ));
        else if (questionPair)
            questions.append(e.innerText());
        if (!m.dataVid.isEmpty())
            ++videos;
        if (m.IsLevel3Heading())
            ++headings;
        if (m.textAd)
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

namespace {

// The target of a relative Google redirect ("/url?q=TARGET&..." or "/url?url=TARGET&..."), read
// without a URL parser: a page of 100 results has hundreds of them.
QString UnwrapRedirect(QByteArrayView href) {
    const QByteArrayView query = href.sliced(5);
    for (const QByteArrayView key : {QByteArrayView("q="), QByteArrayView("url=")}) {
        qsizetype at = 0;
        while (at < query.size()) {
            const qsizetype end = query.indexOf('&', at) < 0 ? query.size() : query.indexOf('&', at);
            const QByteArrayView item = query.sliced(at, end - at);
            if (item.startsWith(key) && item.size() > key.size())
                return QUrl::fromPercentEncoding(item.sliced(key.size()).toByteArray());
            at = end + 1;
        }
    }
    return QString::fromUtf8(href);
}

} // namespace

bool IsSearchLink(QByteArrayView href) {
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
    return WebAddress(link.attributeBytes("href"));
}

QString WebAddress(QByteArrayView href) {
    href = href.trimmed();
    // Only addresses that can be web addresses are decoded: most links of a page are relative.
    if (!href.startsWith("http") && !href.startsWith("HTTP") && !href.startsWith("/url?"))
        return {};
    QString url = QString::fromUtf8(href);
    if (href.startsWith("/url?"))
        url = UnwrapRedirect(href);
    else if (href.contains("google.") && href.contains("/url?"))
        url = UnwrapGoogleRedirect(url);
    if (!url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return {};
    return url;
}

QString HostOf(const QString& url) {
    // An http(s) address: the host runs from "://" to the first "/", "?", "#" or ":" (a port),
    // after any "user@".
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return {};
    qsizetype end = scheme + 3;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#')
        ++end;
    QStringView authority = QStringView(url).sliced(scheme + 3, end - scheme - 3);
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.sliced(at + 1);
    if (const qsizetype colon = authority.indexOf(u':'); colon >= 0)
        authority = authority.first(colon);
    QString host = authority.toString().toLower();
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
    for (const QLatin1String name : {QLatin1String("google."), QLatin1String("yandex.")}) {
        const qsizetype at = host.indexOf(name);
        if (at == 0 || (at > 0 && host[at - 1] == u'.'))
            return true;
    }
    return false;
}

bool SameSite(const QString& hostA, const QString& hostB) {
    const auto site = [](const QString& host) {
        // The last two labels, or three when the last but one is short ("co.uk").
        const qsizetype last = host.lastIndexOf(u'.');
        if (last <= 0)
            return QStringView(host);
        const qsizetype second = host.lastIndexOf(u'.', last - 1);
        if (second < 0)
            return QStringView(host);
        if (last - second - 1 > 3)
            return QStringView(host).sliced(second + 1);
        const qsizetype third = host.lastIndexOf(u'.', second - 1);
        return third < 0 ? QStringView(host) : QStringView(host).sliced(third + 1);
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

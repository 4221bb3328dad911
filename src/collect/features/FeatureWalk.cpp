#include "collect/features/FeatureWalk.h"

#include "collect/TodayMarkup.h"
#include "platform/html/HtmlDocument.h"
#include "platform/html/HtmlTags.h"

#include <QSet>

#include <QUrl>
#include <algorithm>
#include <array>

namespace {

constexpr const char* kMarkNames[TElementMarks::TKeys::kCount] = {
    "id",       "class",       "role",         "aria-level",     "href",          "data-q",
    "data-vid", "data-attrid", "data-text-ad", "data-fast-name", "data-fast-wzrd"};

} // namespace

TElementMarks::TKeys::TKeys(const THtmlDocument& document) {
    for (size_t k = 0; k < kCount; ++k)
        keys[k] = document.attributeKey(kMarkNames[k]);
    filter = THtmlElement::keyFilter(keys + 2, kCount - 2);
}

TElementMarks TElementMarks::Of(const THtmlElement& element, const TKeys& keys) {
    // The id and the class come apart; most elements have no other attribute, and their list
    // is then not read at all.
    TElementMarks m;
    if (!element.idAndClass(m.id, m.classes))
        return m;
    QByteArrayView values[TKeys::kCount - 2];
    element.attributesByKey(keys.keys + 2, TKeys::kCount - 2, values, keys.filter);
    m.role = values[0];
    m.ariaLevel = values[1];
    m.href = values[2];
    m.dataQ = values[3];
    m.dataVid = values[4];
    m.dataAttrid = values[5];
    m.textAd = !values[6].isNull();
    m.fastName = values[7];
    m.fastWizard = values[8];
    return m;
}

TFeatureTag FeatureTagOf(const QString& tag) {
    using T = TFeatureTag;
    struct TName {
        QLatin1String name;
        T tag;
    };
    static const TName kNames[] = {
        {QLatin1String("A"), T::A},
        {QLatin1String("H2"), T::H2},
        {QLatin1String("H3"), T::H3},
        {QLatin1String("H4"), T::H4},
        {QLatin1String("LI"), T::Li},
        {QLatin1String("UL"), T::Ul},
        {QLatin1String("OL"), T::Ol},
        {QLatin1String("BODY"), T::Body},
        {QLatin1String("HTML"), T::Html},
        {QLatin1String("MAIN"), T::Main},
        {QLatin1String("SCRIPT"), T::Script},
        {QLatin1String("STYLE"), T::Style},
        {QLatin1String("SVG"), T::Svg},
        {QLatin1String("NOSCRIPT"), T::Noscript},
        {QLatin1String("TEMPLATE"), T::Template},
        {QLatin1String("BLOCK-COMPONENT"), T::BlockComponent},
        {QLatin1String("G-INNER-CARD"), T::GInnerCard},
        {QLatin1String("VIDEO-VOYAGER"), T::VideoVoyager},
        {QLatin1String("G-SECTION-WITH-HEADER"), T::GSectionWithHeader},
        {QLatin1String("FORM"), T::Form},
        {QLatin1String("NAV"), T::Nav},
        {QLatin1String("HEADER"), T::Header},
        {QLatin1String("FOOTER"), T::Footer},
    };
    // Most elements are DIV and SPAN: the length and the first letter rule nearly all out.
    constexpr std::uint32_t kLengths = 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 5 | 1u << 6 | 1u << 8 |
                                       1u << 12 | 1u << 13 | 1u << 15 | 1u << 21;
    if (tag.size() >= 32 || !((kLengths >> tag.size()) & 1) || tag == QLatin1String("SPAN") ||
        tag == QLatin1String("DIV"))
        return T::Other;
    for (const TName& n : kNames)
        if (n.name.size() == tag.size() && tag.front() == QLatin1Char(n.name.front()) && tag == n.name)
            return n.tag;
    return T::Other;
}

namespace {

// The walk's tag of each tag the parser knows, by its number, made once.
const std::array<TFeatureTag, kTagCount>& KnownFeatureTags() {
    static const std::array<TFeatureTag, kTagCount> table = [] {
        std::array<TFeatureTag, kTagCount> known{};
        for (TTagId tag = LXB_TAG__BEGIN; tag < kTagCount; ++tag)
            known[tag] = FeatureTagOf(QString::fromLatin1(TagNameOf(tag)).toUpper());
        return known;
    }();
    return table;
}

} // namespace

TFeatureWalk::TFeatureWalk(const THtmlDocument& document, const TOrganicLinks& organicLinks)
    : all(document.all()), keys(document), organic(organicLinks), depth(document.depths()),
      parentOf(document.parentPlaces()), subtreeEnd(document.subtreeEnds()) {
    const size_t count = all.size();
    tags.resize(count);
    holds.assign(count, 0);
    // Tags are told apart by the parser's numbers: those it knows by a table, the custom
    // elements the readers look for by their numbers in this document.
    const std::array<TFeatureTag, kTagCount>& known = KnownFeatureTags();
    struct TCustom {
        std::uintptr_t key;
        TFeatureTag tag;
    };
    const TCustom custom[] = {{document.tagKey("block-component"), TFeatureTag::BlockComponent},
                              {document.tagKey("g-inner-card"), TFeatureTag::GInnerCard},
                              {document.tagKey("video-voyager"), TFeatureTag::VideoVoyager},
                              {document.tagKey("g-section-with-header"), TFeatureTag::GSectionWithHeader}};
    for (size_t i = 0; i < count; ++i) {
        const std::uintptr_t key = all[i]->tagKey();
        TFeatureTag tag = TFeatureTag::Other;
        if (key < kTagCount) {
            tag = known[key];
        } else {
            for (const TCustom& c : custom)
                if (key == c.key)
                    tag = c.tag;
        }
        tags[i] = tag;
    }
    // The document keeps its elements in one block in document order: an organic link's place
    // is its distance from the first element; a link of another document has none.
    const THtmlElement* first = count > 0 ? all.front() : nullptr;
    Q_ASSERT(count == 0 || all.back() == first + (count - 1));
    organicPlaces.reserve(organic.size());
    for (const THtmlElement* link : organic) {
        const bool inside = !std::less<>()(link, first) && std::less<>()(link, first + count);
        const int place = inside ? int(link - first) : -1;
        organicPlaces.push_back(place);
        for (int p = place; p >= 0; p = parentOf[size_t(p)])
            ++holds[size_t(p)];
    }
}

void TFeatureWalk::SetClassTokens(std::vector<QByteArrayView> tokens) {
    classTokens = std::move(tokens);
    classLengths = 0;
    joinedTokens = true;
    for (const QByteArrayView token : classTokens) {
        if (token.size() < 64)
            classLengths |= std::uint64_t(1) << token.size();
        joinedTokens = joinedTokens && (token.contains('-') || token.contains('_'));
    }
}

void TFeatureWalk::SetOrganicTags(std::initializer_list<TFeatureTag> wanted) {
    static_assert(int(TFeatureTag::Footer) < 32);
    organicTags = 0;
    for (const TFeatureTag tag : wanted)
        organicTags |= 1u << unsigned(tag);
    organicFilter = true;
}

void TFeatureWalk::FindOrganicBlocks() {
    blockOf.assign(all.size(), -1);
    for (size_t r = 0; r < organic.size(); ++r) {
        int block = organicPlaces[r];
        if (block < 0)
            continue;
        if (holds[size_t(block)] != 1)
            continue; // the same link twice: no block of its own
        while (parentOf[size_t(block)] >= 0 && holds[size_t(parentOf[size_t(block)])] == 1 &&
               !IsContainer(size_t(parentOf[size_t(block)])))
            block = parentOf[size_t(block)];
        if (blockOf[size_t(block)] < 0)
            blockOf[size_t(block)] = int(r);
    }
}

bool TFeatureWalk::ClassHas(QByteArrayView classes, QByteArrayView token) {
    qsizetype from = 0;
    while (true) {
        const qsizetype at = Find(classes, token, from);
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
    const size_t count = all.size();
    for (size_t i = 0; i < count; ++i) {
        // A claimed subtree is passed over in one step; the results in it still count.
        if (i < claimEnd) {
            for (size_t at = i; nextOrganic < organic.size(); ++nextOrganic) {
                const int place = organicPlaces[nextOrganic];
                if (place < int(at) || place >= int(claimEnd))
                    break;
                at = size_t(place);
                passed = int(nextOrganic) + 1;
            }
            i = claimEnd;
            if (i >= count)
                break;
        }
        const THtmlElement* e = all[i];
        const int d = depth[i];
        // The results before an element count whether or not a claim holds it.
        while (nextOrganic < organic.size() && organicPlaces[nextOrganic] == int(i)) {
            ++nextOrganic;
            passed = int(nextOrganic);
        }
        if (organicDepth >= 0 && d <= organicDepth) {
            organicDepth = -1;
            organicBlock = -1;
        }
        if (sideDepth >= 0 && d <= sideDepth)
            sideDepth = -1;
        // In the plain part of a result's block only the tags the reader looks at there are
        // read; the others are passed by without touching the parser's element.
        if (plainDepth >= 0) {
            if (d > plainDepth && !((organicTags >> unsigned(tags[i])) & 1u))
                continue;
            if (d <= plainDepth)
                plainDepth = -1;
        }
        current = i;
        // Nothing is read in what no reader looks into: scripts, styles, drawings.
        switch (tags[i]) {
        case TFeatureTag::Script:
        case TFeatureTag::Style:
        case TFeatureTag::Svg:
        case TFeatureTag::Noscript:
        case TFeatureTag::Template:
            claimEnd = size_t(subtreeEnd[i]);
            continue;
        // Nor in the page's own furniture (its search form, menus, header and footer) unless a
        // result stands in it.
        case TFeatureTag::Form:
        case TFeatureTag::Nav:
        case TFeatureTag::Header:
        case TFeatureTag::Footer:
            if (holds[i] == 0) {
                claimEnd = size_t(subtreeEnd[i]);
                continue;
            }
            break;
        default:
            break;
        }
        otherAttributes = e->idAndClass(id, classes);
        marksRead = false;
        classMask = 0;
        // Generated class names have no hyphen nor underscore: when every token asked about has
        // one, a class attribute without them is not read further.
        if (!classes.isEmpty() && classLengths != 0 && (!joinedTokens || HasJoiner(classes))) {
            ForEachClass(classes, [this](QByteArrayView token) {
                if (token.size() >= 64 || !((classLengths >> token.size()) & 1))
                    return;
                for (size_t t = 0; t < classTokens.size(); ++t)
                    if (token == classTokens[t])
                        classMask |= 1u << t;
            });
        }
        if (organicDepth < 0 && blockOf[i] >= 0) {
            organicBlock = blockOf[i];
            organicDepth = d;
        }
        if (organicFilter && organicBlock >= 0) {
            // A result's block is its link and what wraps it (an answer block around a result,
            // say), and beside them its title, address, snippet and sitelinks. What stands
            // beside is looked at, but below it only its links and answer blocks are, unless it
            // is an area of the page of its own (the side column, a results list).
            if (holds[i] == 0 && plainDepth < 0 && !IsAreaId(id))
                plainDepth = d;
            // Most elements there have no id and no class asked about: the reader skips them.
            if (classMask == 0 && id.isEmpty() && !((organicTags >> unsigned(tags[i])) & 1u))
                continue;
        }
        if (sideDepth < 0 && !id.isEmpty()) {
            for (const QByteArrayView side : sideIds)
                if (id == side)
                    sideDepth = d;
        }
        visit(*this, *e);
    }
}

bool TFeatureWalk::HoldsOrganicBelow(size_t index) const {
    // `holds` counts the element itself when it is one of the links.
    const bool isLink = std::find(organic.begin(), organic.end(), all[index]) != organic.end();
    return holds[index] > (isLink ? 1 : 0);
}

void TFeatureWalk::MarkSide() {
    if (sideDepth < 0)
        sideDepth = depth[current];
}

void TFeatureWalk::ClaimElement() {
    claimEnd = size_t(subtreeEnd[current]);
}

bool TFeatureWalk::IsAreaId(QByteArrayView id) const {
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

bool TFeatureWalk::IsContainer(size_t index) const {
    switch (tags[index]) {
    case TFeatureTag::Body:
    case TFeatureTag::Html:
    case TFeatureTag::Main:
    case TFeatureTag::Ul:
    case TFeatureTag::Ol:
        return true;
    default:
        break;
    }
    QByteArrayView id, classes;
    all[index]->idAndClass(id, classes);
    return IsAreaId(id);
}

size_t TFeatureWalk::SectionRoot() const {
    if (holds[current] > 0)
        return current;
    size_t root = current;
    for (int p = parentOf[current]; p >= 0; p = parentOf[size_t(p)]) {
        if (holds[size_t(p)] > 0 || IsContainer(size_t(p)))
            break;
        root = size_t(p);
    }
    return root;
}

void TFeatureWalk::ClaimSection() {
    claimEnd = size_t(subtreeEnd[SectionRoot()]);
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

TBlockScan::TBlockScan(const TFeatureWalk& walk, size_t first, size_t end, bool withLinks) {
    QSet<QString> seenAll;
    for (size_t i = first; i < end; ++i) {
        const THtmlElement& e = walk.At(i);
        const TElementMarks m = walk.MarksAt(i);
        const TFeatureTag tag = walk.TagAt(i);
        if (tag == TFeatureTag::A) {
            // Links to another search of the engine are no address of the block.
            if (withLinks && !FeatureLinks::IsSearchLink(m.href)) {
                const QString url = FeatureLinks::WebAddress(m.href);
                QString key;
                if (!url.isEmpty() && !seenAll.contains(key = FeatureLinks::Comparable(url))) {
                    seenAll.insert(key);
                    allLinks.append(url);
                    if (!FeatureLinks::IsEngineHost(FeatureLinks::HostOf(url)))
                        links.append(url);
                }
            }
        } else if (tag == TFeatureTag::H3 || tag == TFeatureTag::H4) {
            ++headings;
        } else if (tag == TFeatureTag::GInnerCard) {
            ++cards;
        } else if (tag == TFeatureTag::VideoVoyager) {
            ++videos;
        }
        bool questionPair = false;
        // The classes counted all hold a hyphen or an underscore.
        if (TFeatureWalk::HasJoiner(m.classes))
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
    switch (kind) {
    case K::Images:
    case K::KnowledgePanel:
    case K::QuickAnswer:
        w.Add(kind, 1); // nothing in the block is counted
        return;
    default:
        break;
    }
    if (kind == K::RelatedSearches) {
        // Counted by its links to other searches alone, so only its links are read. A block
        // may show its searches twice (columns for wide and narrow screens).
        TSerpFeature& f = w.Add(kind, 0);
        QSet<QString> seen;
        for (size_t i = root + 1, end = w.SubtreeEnd(root); i < end; ++i) {
            if (w.TagAt(i) != TFeatureTag::A || !FeatureLinks::IsSearchLink(w.MarksAt(i).href))
                continue;
            const QString text = w.At(i).innerText().simplified();
            if (text.isEmpty() || seen.contains(text.toLower()))
                continue;
            seen.insert(text.toLower());
            ++f.count;
            AddFeatureText(f, text);
        }
        return;
    }
    const bool withLinks =
        kind != K::LocalPack && kind != K::AdsTop && kind != K::AdsBottom && kind != K::PeopleAlsoAsk;
    const TBlockScan scan(w, root + 1, w.SubtreeEnd(root), withLinks);
    const int links = int(scan.links.size());
    switch (kind) {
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

// Whether `url` starts with "http://" or "https://" in any letter case. Its first letters are
// nearly always ASCII, compared without case tables; any other start is compared as QString
// compares without case.
bool StartsWithWebScheme(const QString& url) {
    static constexpr char16_t kHttps[] = u"https://";
    const qsizetype n = std::min<qsizetype>(url.size(), 8);
    bool ascii = true;
    for (qsizetype i = 0; i < n; ++i)
        ascii = ascii && url[i].unicode() < 0x80;
    if (!ascii)
        return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
               url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const auto lower = [&url](qsizetype i) {
        const char16_t c = url[i].unicode();
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    };
    if (n < 7 || lower(0) != u'h' || lower(1) != u't' || lower(2) != u't' || lower(3) != u'p')
        return false;
    const qsizetype rest = lower(4) == u's' ? 5 : 4;
    if (url.size() < rest + 3)
        return false;
    for (qsizetype i = 0; i < 3; ++i)
        if (url[rest + i].unicode() != kHttps[5 + i])
            return false;
    return true;
}

} // namespace

bool IsSearchLink(QByteArrayView href) {
    if (href.isEmpty())
        return false;
    using W = TFeatureWalk;
    const bool search = W::Contains(href, "/search?") || W::Contains(href, "/search/?") ||
                        href.startsWith("/search") || href.startsWith("search?");
    if (!search || !(W::Contains(href, "q=") || W::Contains(href, "text=")))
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
    QString url;
    if (href.startsWith("/url?")) {
        url = UnwrapRedirect(href);
    } else {
        url = QString::fromUtf8(href);
        if (TFeatureWalk::Contains(href, "google.") && TFeatureWalk::Contains(href, "/url?"))
            url = UnwrapGoogleRedirect(url);
    }
    return StartsWithWebScheme(url) ? url : QString();
}

namespace {

// Where "://" first stands in `text`, or -1.
qsizetype SchemeEnd(QStringView text) {
    for (qsizetype i = 0; i + 2 < text.size(); ++i)
        if (text[i] == u':' && text[i + 1] == u'/' && text[i + 2] == u'/')
            return i;
    return -1;
}

bool IsAscii(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// `text` without a leading "www." in any letter case, in lower case, made in one step: the
// addresses of a page are nearly all ASCII, which needs no case tables.
QString AsciiLowerWithoutWww(QStringView text) {
    if (text.size() >= 4 && (text[0].unicode() | 0x20) == u'w' && (text[1].unicode() | 0x20) == u'w' &&
        (text[2].unicode() | 0x20) == u'w' && text[3] == u'.')
        text = text.sliced(4);
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *to++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    return out;
}

} // namespace

QString HostOf(const QString& url) {
    // An http(s) address: the host runs from "://" to the first "/", "?", "#" or ":" (a port),
    // after any "user@".
    const qsizetype scheme = SchemeEnd(url);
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
    if (IsAscii(authority))
        return AsciiLowerWithoutWww(authority);
    QString host = authority.toString().toLower();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

bool IsEngineHost(const QString& host) {
    const auto under = [&host](QLatin1String domain) {
        return host.endsWith(domain) &&
               (host.size() == domain.size() || host[host.size() - domain.size() - 1] == u'.');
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
    QStringView out(url);
    if (const qsizetype hash = out.indexOf(u'#'); hash >= 0)
        out.truncate(hash);
    while (out.endsWith(u'/'))
        out.chop(1);
    if (const qsizetype scheme = SchemeEnd(out); scheme >= 0)
        out = out.sliced(scheme + 3);
    if (IsAscii(out))
        return AsciiLowerWithoutWww(out);
    QString text = out.toString();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.remove(0, 4);
    return text.toLower();
}

} // namespace FeatureLinks

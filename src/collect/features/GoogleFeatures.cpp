// Google's results page: what marks each block, old markup (2016-2019) and today's (2020-2026).
//
// - Ads: the containers #tads (above the results) and #bottomads / #tadsb (below), each ad an
//   li.ads-ad or an element with data-text-ad.
// - Shopping: product cards (.pla-unit), in the commercial units above or beside the results.
// - Knowledge panel: .kp-wholepage or .knowledge-panel.
// - Featured snippet or quick answer: a knowledge block (block-component, .kp-blk) in the main
//   column; with a heading link to a site it is a featured snippet, without one an answer.
//   Answers also come as the calculator's, the weather's, the currency converter's or the
//   translator's own ids, or as knowledge-graph facts (data-attrid "kc:/...") outside a panel.
// - People also ask: each question an element with data-q or .related-question-pair.
// - Local pack: each place a .rllt__link.
// - Images: #iur, #imagebox_bigimages or data-attrid "images universal".
// - Related searches: #brs, or a section headed so.
// - Top stories, videos, the AI overview and the others: a section whose heading (H2-H4, an ARIA
//   heading, or g-section-with-header's header) names it (FeatureOfHeading).
// - Sitelinks: the links to other pages that an organic result's own block holds besides its
//   title link (cached copies, translations and searches left out).

#include "collect/features/FeatureHeadings.h"
#include "collect/features/FeatureWalk.h"
#include "platform/html/HtmlDocument.h"

#include <QHash>
#include <QSet>

#include <map>

namespace {

using K = TSerpFeatureKind;

// The class tokens the rules look for, in SetClassTokens' order.
enum TGoogleClass {
    KpWholepage,
    KnowledgePanel,
    KpBlk,
    CommercialUnitTop,
    CommercialUnitSide,
    CuContainer,
    RelatedQuestionPair,
    PlaceLink,
    ProductUnit
};

class TGoogleReader final {
public:
    TGoogleReader(const THtmlDocument& document, const TOrganicLinks& organic) : walk(document, organic) {
        walk.SetContainerIds({"rso", "search", "center_col", "res", "rcnt", "main", "cnt", "botstuff", "bres",
                              "taw", "tvcap", "ires", "extrares", "topstuff", "atvcap", "ataw", "appbar"});
        walk.SetSideIds({"rhs", "rhscol", "rhs_block"});
        walk.SetClassTokens({"kp-wholepage", "knowledge-panel", "kp-blk", "commercial-unit-desktop-top",
                             "commercial-unit-desktop-rhs", "cu-container", "related-question-pair",
                             "rllt__link", "pla-unit"});
        // Inside a result's block: its other links (sitelinks) and the blocks Visit knows by
        // their ids, classes and tags.
        walk.SetOrganicTags({TFeatureTag::A, TFeatureTag::BlockComponent});
    }

    QList<TSerpFeature> Read() {
        walk.Run([this](TFeatureWalk& w, const THtmlElement& e) { Visit(w, e); });
        QList<TSerpFeature> features = walk.TakeFeatures();
        for (auto& [result, feature] : sitelinks)
            features.append(std::move(feature));
        NormalizeFeatures(features);
        return features;
    }

private:
    void Visit(TFeatureWalk& w, const THtmlElement& e) {
        const QByteArrayView id = w.Id();
        if (!id.isEmpty() && VisitId(w, e, id))
            return;
        const TFeatureTag tag = w.Tag();
        if (w.HasClass(KpWholepage) || w.HasClass(KnowledgePanel)) {
            ReadKnowledgePanel(w);
            return;
        }
        if (tag == TFeatureTag::BlockComponent || w.HasClass(KpBlk)) {
            if (ReadAnswerBlock(w))
                return;
        }
        if (w.HasClass(CommercialUnitTop) || w.HasClass(CommercialUnitSide) || w.HasClass(CuContainer)) {
            FeatureBlocks::ReadBlock(w, K::Shopping, w.Index());
            w.ClaimElement();
            return;
        }
        if (w.OrganicBlock() >= 0) {
            if (tag == TFeatureTag::A && &e != w.Organic()[size_t(w.OrganicBlock())])
                NoteSitelink(w, e, w.Marks().href);
            return;
        }
        VisitItem(w, e, tag);
    }

    bool VisitId(TFeatureWalk& w, const THtmlElement&, QByteArrayView id) {
        if (id == QByteArrayView("tads") || id == QByteArrayView("tadsb") ||
            id == QByteArrayView("bottomads")) {
            // Above the results, or below them (#tadsb: the block of the old markup under them).
            const bool top = id == QByteArrayView("tads") && w.PassedOrganic() == 0;
            FeatureBlocks::ReadBlock(w, top ? K::AdsTop : K::AdsBottom, w.Index());
            w.ClaimElement();
            return true;
        }
        if (id == QByteArrayView("brs")) {
            FeatureBlocks::ReadBlock(w, K::RelatedSearches, w.Index());
            w.ClaimElement();
            return true;
        }
        if (id == QByteArrayView("iur") || id == QByteArrayView("imagebox_bigimages") ||
            id == QByteArrayView("imagebox")) {
            if (w.OrganicBlock() >= 0)
                return false;
            w.Add(K::Images, 1);
            w.ClaimSection();
            return true;
        }
        if (id == QByteArrayView("gb") && !w.HoldsOrganicBelow(w.Index())) {
            w.ClaimElement(); // the Google bar: the account, the apps, the settings
            return true;
        }
        if (id == QByteArrayView("wob_wc") || id == QByteArrayView("cwos") ||
            id == QByteArrayView("cwmcwd") || id == QByteArrayView("tw-main") ||
            id == QByteArrayView("knowledge-currency__updatable-data-column")) {
            w.Add(K::QuickAnswer, 1);
            w.ClaimSection();
            return true;
        }
        return false;
    }

    void VisitItem(TFeatureWalk& w, const THtmlElement& e, TFeatureTag tag) {
        const TElementMarks& m = w.Marks();
        if (!m.dataQ.isEmpty() || w.HasClass(RelatedQuestionPair)) {
            TSerpFeature& f = w.Add(K::PeopleAlsoAsk, 1);
            AddFeatureText(f, m.dataQ.isEmpty() ? e.innerText() : QString::fromUtf8(m.dataQ));
            w.ClaimElement();
            return;
        }
        if (w.HasClass(PlaceLink)) {
            TSerpFeature& f = w.Add(K::LocalPack, 1);
            AddFeatureText(f, PlaceName(w));
            w.ClaimElement();
            return;
        }
        if (w.HasClass(ProductUnit)) {
            w.Add(K::Shopping, 1);
            w.ClaimElement();
            return;
        }
        if (!m.dataVid.isEmpty() || tag == TFeatureTag::VideoVoyager) {
            TSerpFeature& f = w.Add(K::Video, 1);
            const TBlockScan scan(w, w.Index() + 1, w.SubtreeEnd(w.Index()));
            if (!scan.links.isEmpty())
                AddFeatureUrl(f, scan.links.front());
            w.ClaimElement();
            return;
        }
        if (m.textAd) {
            const bool below = w.OrganicCount() > 0 && w.PassedOrganic() >= w.OrganicCount();
            w.Add(below ? K::AdsBottom : K::AdsTop, 1);
            w.ClaimElement();
            return;
        }
        if (!m.dataAttrid.isEmpty()) {
            if (m.dataAttrid == QByteArrayView("images universal")) {
                w.Add(K::Images, 1);
                w.ClaimSection();
                return;
            }
            // A fact of the knowledge graph outside a panel: the engine answers itself.
            if (!w.InSideColumn() && (m.dataAttrid.startsWith("kc:/") || m.dataAttrid.startsWith("hw:/") ||
                                      m.dataAttrid.startsWith("ss:/"))) {
                w.Add(K::QuickAnswer, 1);
                w.ClaimSection();
                return;
            }
        }
        const bool heading = tag == TFeatureTag::H2 || tag == TFeatureTag::H3 || tag == TFeatureTag::H4 ||
                             m.role == QByteArrayView("heading");
        if (heading)
            ReadHeadedSection(w, e.innerText());
        else if (tag == TFeatureTag::GSectionWithHeader)
            ReadHeadedSection(w, SectionHeader(w));
        else if (IsFurniture(m.role) && !w.HoldsOrganicBelow(w.Index()))
            w.ClaimElement(); // menus, the pages list, the search box, dialogs: no block stands there
    }

    // The ARIA roles of the page's own furniture and of its pop-ups (settings, consent, voice
    // search) and loading signs.
    static bool IsFurniture(QByteArrayView role) {
        if (role.isEmpty())
            return false;
        for (const char* furniture : {"navigation", "contentinfo", "search", "menu", "menubar", "listbox",
                                      "dialog", "alertdialog", "banner", "toolbar", "tablist", "progressbar"})
            if (role == QByteArrayView(furniture))
                return true;
        return false;
    }

    // The header of a g-section-with-header: its first short text among its first elements.
    static QString SectionHeader(const TFeatureWalk& w) {
        const size_t end = std::min(w.SubtreeEnd(w.Index()), w.Index() + 16);
        for (size_t i = w.Index() + 1; i < end; ++i) {
            const THtmlElement& e = w.At(i);
            if (w.TagAt(i) == TFeatureTag::A)
                continue;
            const QString text = e.innerText().simplified();
            if (!text.isEmpty())
                return text.size() <= 80 ? text : QString();
        }
        return {};
    }

    // A section whose heading names its feature: counted by what it holds, then claimed.
    static void ReadHeadedSection(TFeatureWalk& w, const QString& heading) {
        if (const std::optional<K> kind = FeatureOfHeading(heading)) {
            FeatureBlocks::ReadBlock(w, *kind, w.SectionRoot());
            w.ClaimSection();
        }
    }

    void ReadKnowledgePanel(TFeatureWalk& w) {
        TSerpFeature& f = w.Add(K::KnowledgePanel, 1);
        const size_t end = w.SubtreeEnd(w.Index());
        for (size_t i = w.Index() + 1; i < end; ++i) {
            if (w.MarksAt(i).dataAttrid == QByteArrayView("title")) {
                AddFeatureText(f, w.At(i).innerText());
                break;
            }
        }
        w.ClaimElement();
    }

    // A knowledge block of the main column: a featured snippet when it holds a heading link to
    // a site, else the engine's own answer. False (nothing claimed) for a block that holds
    // questions, which the walk reads on, and for one in the side column.
    bool ReadAnswerBlock(TFeatureWalk& w) {
        if (w.InSideColumn())
            return false;
        const size_t end = w.SubtreeEnd(w.Index());
        QString source;
        for (size_t i = w.Index() + 1; i < end; ++i) {
            const TElementMarks m = w.MarksAt(i);
            if (!m.dataQ.isEmpty() || TFeatureWalk::ClassHas(m.classes, "related-question-pair"))
                return false;
            if (!source.isEmpty() || (w.TagAt(i) != TFeatureTag::H3 && !m.IsLevel3Heading()))
                continue;
            // The heading's link: around it (today's markup) or inside it (the old one).
            const THtmlElement* link = nullptr;
            for (int p = w.ParentAt(i); p >= 0 && !link; p = w.ParentAt(size_t(p))) {
                if (size_t(p) == w.Index())
                    break;
                if (w.TagAt(size_t(p)) == TFeatureTag::A)
                    link = &w.At(size_t(p));
            }
            for (size_t j = i + 1; !link && j < w.SubtreeEnd(i); ++j)
                if (w.TagAt(j) == TFeatureTag::A)
                    link = &w.At(j);
            if (link)
                source = FeatureLinks::WebAddress(*link);
        }
        if (source.isEmpty()) {
            w.Add(K::QuickAnswer, 1);
        } else {
            TSerpFeature& f = w.Add(K::FeaturedSnippet, 1);
            AddFeatureUrl(f, source);
        }
        w.ClaimElement();
        return true;
    }

    // A place's name: its ARIA heading, else its first line.
    static QString PlaceName(const TFeatureWalk& w) {
        const size_t end = w.SubtreeEnd(w.Index());
        for (size_t i = w.Index() + 1; i < end; ++i)
            if (w.MarksAt(i).role == QByteArrayView("heading"))
                return w.At(i).innerText();
        return w.At(w.Index()).innerText().section(QLatin1Char('\n'), 0, 0);
    }

    void NoteSitelink(const TFeatureWalk& w, const THtmlElement& link, QByteArrayView href) {
        const int result = w.OrganicBlock();
        if (&link == w.Organic()[size_t(result)])
            return;
        const QString url = FeatureLinks::WebAddress(href);
        if (url.isEmpty())
            return;
        ReadOrganicAddresses();
        // Sitelinks lead to the result's own site; the cached copy, the translation and the
        // engine's notes do not.
        if (!FeatureLinks::SameSite(FeatureLinks::HostOf(url), organicHosts[size_t(result)]))
            return;
        const QString comparable = FeatureLinks::Comparable(url);
        if (organicKeys.contains(comparable))
            return;
        QSet<QString>& seen = sitelinkSeen[result];
        if (seen.contains(comparable))
            return;
        seen.insert(comparable);
        auto found = sitelinks.find(result);
        if (found == sitelinks.end()) {
            TSerpFeature f;
            f.feature = K::Sitelinks;
            f.position = result + 1;
            found = sitelinks.emplace(result, std::move(f)).first;
        }
        ++found->second.count;
        AddFeatureUrl(found->second, url);
        AddFeatureText(found->second, link.innerText());
    }

    // The organic results' addresses and hosts, read when a link beside a result is first
    // weighed as a sitelink: a page without one never reads them.
    void ReadOrganicAddresses() {
        if (organicRead)
            return;
        organicRead = true;
        for (const THtmlElement* link : walk.Organic()) {
            const QString url = FeatureLinks::WebAddress(*link);
            organicKeys.insert(FeatureLinks::Comparable(url));
            organicHosts.push_back(FeatureLinks::HostOf(url));
        }
    }

    TFeatureWalk walk;
    bool organicRead = false;
    QSet<QString> organicKeys; // the organic results' addresses, compared as Comparable does
    std::vector<QString> organicHosts;
    std::map<int, TSerpFeature> sitelinks;
    QHash<int, QSet<QString>> sitelinkSeen;
};

} // namespace

QList<TSerpFeature> ReadGoogleFeatures(const THtmlDocument& document, const TOrganicLinks& organic) {
    return TGoogleReader(document, organic).Read();
}

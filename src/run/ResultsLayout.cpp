#include "run/ResultsLayout.h"

#include <algorithm>

bool TResultsLayout::Less(int a, int b) const {
    if (byContent) {
        const TTextDigest ca = source->Content(a);
        const TTextDigest cb = source->Content(b);
        if (!(ca == cb))
            return ca < cb;
    }
    const QString ka = source->Keyword(a);
    const QString kb = source->Keyword(b);
    int c = ka.compare(kb, Qt::CaseInsensitive);
    if (c == 0)
        c = ka.compare(kb, Qt::CaseSensitive);
    if (c != 0)
        return c < 0;
    // One phrase's rows by position, whatever order their pages finished in.
    const qint32 na = source->Num(a);
    const qint32 nb = source->Num(b);
    return na != nb ? na < nb : a < b;
}

int TResultsLayout::GroupSlot(const QString& engine) const {
    // Descending by engine value, as the averages order their groups.
    int slot = 0;
    while (slot < GroupCount() && groups[static_cast<size_t>(slot)].engine > engine)
        ++slot;
    return slot;
}

int TResultsLayout::NewGroup(int slot, const QString& engine) {
    TGroup group{nextGroupId++, engine, {}, {}};
    if (!byContent) {
        // Not grouped by page text, a group is one section from the start.
        group.sections.push_back({});
        group.start.push_back(0);
    }
    groups.insert(groups.begin() + slot, std::move(group));
    return slot;
}

void TResultsLayout::Reset(bool grouped, const std::vector<int>& rows) {
    byContent = grouped;
    frame = grouped ? 1 : 0;
    groups.clear();
    nextGroupId = 1;
    std::vector<std::vector<int>> rowsOf;
    for (const int row : rows) {
        const QString engine = source->Engine(row);
        const int slot = GroupSlot(engine);
        if (slot == GroupCount() || groups[static_cast<size_t>(slot)].engine != engine) {
            NewGroup(slot, engine);
            rowsOf.insert(rowsOf.begin() + slot, std::vector<int>());
        }
        rowsOf[static_cast<size_t>(slot)].push_back(row);
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        std::vector<int>& sorted = rowsOf[g];
        std::stable_sort(sorted.begin(), sorted.end(), [this](int a, int b) { return Less(a, b); });
        TGroup& group = groups[g];
        if (!byContent) {
            group.sections.front().rows = std::move(sorted);
            continue;
        }
        // Sorted by page text first, so each sub-group's rows stand together.
        for (const int row : sorted) {
            const TTextDigest content = source->Content(row);
            if (group.sections.empty() || group.sections.back().content != content)
                group.sections.push_back({content, {}});
            group.sections.back().rows.push_back(row);
        }
        group.start.assign(group.sections.size(), 0);
        Renumber(group, 1);
    }
}

QString TResultsLayout::GroupEngine(int group) const {
    return group >= 0 && group < GroupCount() ? groups[static_cast<size_t>(group)].engine : QString();
}

quintptr TResultsLayout::GroupId(int group) const {
    return group >= 0 && group < GroupCount() ? groups[static_cast<size_t>(group)].id : 0;
}

int TResultsLayout::GroupOfId(quintptr id) const {
    for (size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].id == id)
            return static_cast<int>(g);
    }
    return -1;
}

void TResultsLayout::Renumber(TGroup& group, size_t from) const {
    for (size_t s = std::max<size_t>(from, 1); s < group.sections.size(); ++s)
        group.start[s] = group.start[s - 1] + static_cast<int>(group.sections[s - 1].rows.size()) + 2 * frame;
}

int TResultsLayout::ChildCount(int group) const {
    if (group < 0 || group >= GroupCount())
        return 0;
    const TGroup& g = groups[static_cast<size_t>(group)];
    return g.sections.empty() ? 0
                              : g.start.back() + static_cast<int>(g.sections.back().rows.size()) + 2 * frame;
}

int TResultsLayout::ResultCount(int group) const {
    if (group < 0 || group >= GroupCount())
        return 0;
    size_t count = 0;
    for (const TSection& section : groups[static_cast<size_t>(group)].sections)
        count += section.rows.size();
    return static_cast<int>(count);
}

TResultsLayout::TChild TResultsLayout::ChildAt(int group, int position) const {
    if (position < 0 || position >= ChildCount(group))
        return {};
    const TGroup& g = groups[static_cast<size_t>(group)];
    const auto s =
        static_cast<size_t>(std::upper_bound(g.start.begin(), g.start.end(), position) - g.start.begin() - 1);
    const int offset = position - g.start[s] - frame;
    const std::vector<int>& rows = g.sections[s].rows;
    if (offset < 0)
        return {TResultsRowKind::SubGroup, static_cast<int>(s)};
    if (offset >= static_cast<int>(rows.size()))
        return {TResultsRowKind::SubGroupFooter, static_cast<int>(s)};
    return {TResultsRowKind::Data, rows[static_cast<size_t>(offset)]};
}

TTextDigest TResultsLayout::SubGroupContent(int group, int subGroup) const {
    if (group < 0 || group >= GroupCount())
        return TTextDigest();
    const TGroup& g = groups[static_cast<size_t>(group)];
    return subGroup >= 0 && static_cast<size_t>(subGroup) < g.sections.size()
               ? g.sections[static_cast<size_t>(subGroup)].content
               : TTextDigest();
}

std::optional<TResultsLayout::TPlace> TResultsLayout::PlaceOf(int row) const {
    for (size_t g = 0; g < groups.size(); ++g) {
        const TGroup& group = groups[g];
        for (size_t s = 0; s < group.sections.size(); ++s) {
            const std::vector<int>& rows = group.sections[s].rows;
            const auto at = std::find(rows.begin(), rows.end(), row);
            if (at != rows.end())
                return TPlace{static_cast<int>(g),
                              group.start[s] + frame + static_cast<int>(at - rows.begin())};
        }
    }
    return std::nullopt;
}

size_t TResultsLayout::SectionSlot(const TGroup& group, const TTextDigest& content) const {
    if (!byContent)
        return 0;
    return static_cast<size_t>(
        std::lower_bound(group.sections.begin(), group.sections.end(), content,
                         [](const TSection& s, const TTextDigest& c) { return s.content < c; }) -
        group.sections.begin());
}

bool TResultsLayout::HasSection(const TGroup& group, size_t slot, const TTextDigest& content) const {
    return slot < group.sections.size() && (!byContent || group.sections[slot].content == content);
}

TResultsLayout::TPlace TResultsLayout::InsertionPoint(int row) const {
    const QString engine = source->Engine(row);
    const int slot = GroupSlot(engine);
    if (slot == GroupCount() || groups[static_cast<size_t>(slot)].engine != engine)
        return {slot, 0};
    const TGroup& g = groups[static_cast<size_t>(slot)];
    const TTextDigest content = byContent ? source->Content(row) : TTextDigest();
    const size_t s = SectionSlot(g, content);
    if (!HasSection(g, s, content))
        return {slot, s < g.sections.size() ? g.start[s] : ChildCount(slot)};
    const std::vector<int>& rows = g.sections[s].rows;
    const auto at =
        std::upper_bound(rows.begin(), rows.end(), row, [this](int a, int b) { return Less(a, b); });
    return {slot, g.start[s] + frame + static_cast<int>(at - rows.begin())};
}

void TResultsLayout::Insert(const std::vector<int>& rows, const TInsertHooks& hooks) {
    // Bucket by engine first: a new group is inserted before its rows.
    std::vector<std::pair<QString, std::vector<int>>> byEngine;
    for (const int row : rows) {
        const QString engine = source->Engine(row);
        auto it = std::find_if(byEngine.begin(), byEngine.end(),
                               [&engine](const auto& e) { return e.first == engine; });
        if (it == byEngine.end())
            byEngine.emplace_back(engine, std::vector<int>{row});
        else
            it->second.push_back(row);
    }
    for (auto& [engine, newRows] : byEngine) {
        int slot = GroupSlot(engine);
        if (slot == GroupCount() || groups[static_cast<size_t>(slot)].engine != engine) {
            hooks.before({-1, slot, 1});
            NewGroup(slot, engine);
            hooks.after();
        }
        InsertIntoGroup(slot, std::move(newRows), hooks);
    }
}

void TResultsLayout::InsertIntoGroup(int group, std::vector<int> rows, const TInsertHooks& hooks) {
    std::sort(rows.begin(), rows.end(), [this](int a, int b) { return Less(a, b); });
    TGroup& g = groups[static_cast<size_t>(group)];
    // From the back, so that the positions of the runs still to come stay valid. A run is the
    // new rows of one section that land at one place (one phrase's rows arriving together),
    // or all new rows of a new sub-group.
    size_t end = rows.size();
    while (end > 0) {
        // Not grouped by page text, every row goes into the group's one section.
        const TTextDigest content = byContent ? source->Content(rows[end - 1]) : TTextDigest();
        const size_t s = SectionSlot(g, content);
        size_t begin = end - 1;
        if (!HasSection(g, s, content)) {
            while (begin > 0 && source->Content(rows[begin - 1]) == content)
                --begin;
            const int position = s < g.sections.size() ? g.start[s] : ChildCount(group);
            hooks.before({group, position, static_cast<int>(end - begin) + 2 * frame});
            g.sections.insert(
                g.sections.begin() + static_cast<std::ptrdiff_t>(s),
                TSection{content, std::vector<int>(rows.begin() + static_cast<std::ptrdiff_t>(begin),
                                                   rows.begin() + static_cast<std::ptrdiff_t>(end))});
            g.start.insert(g.start.begin() + static_cast<std::ptrdiff_t>(s), position);
        } else {
            std::vector<int>& sectionRows = g.sections[s].rows;
            const auto less = [this](int a, int b) { return Less(a, b); };
            const auto at = std::upper_bound(sectionRows.begin(), sectionRows.end(), rows[end - 1], less);
            while (begin > 0 && (!byContent || source->Content(rows[begin - 1]) == content) &&
                   std::upper_bound(sectionRows.begin(), sectionRows.end(), rows[begin - 1], less) == at)
                --begin;
            const int position = g.start[s] + frame + static_cast<int>(at - sectionRows.begin());
            hooks.before({group, position, static_cast<int>(end - begin)});
            sectionRows.insert(at, rows.begin() + static_cast<std::ptrdiff_t>(begin),
                               rows.begin() + static_cast<std::ptrdiff_t>(end));
        }
        Renumber(g, s + 1);
        hooks.after();
        end = begin;
    }
}

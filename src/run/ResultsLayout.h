#pragma once

#include "platform/tables/TextStore.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

// The kinds of rows the results view shows. A group and its footer are top-level rows; data
// rows are a group's children, and so are a sub-group's head and footer while the rows are
// grouped by page text ("Content").
enum class TResultsRowKind : int { Data, Group, GroupFooter, SubGroup, SubGroupFooter };

// What the layout reads of a result row to place it, by the row's physical index in the
// result table. Read only while the layout is asked to lay out or insert rows.
class IResultsRowSource {
public:
    virtual ~IResultsRowSource() = default;
    virtual QString Engine(int row) const = 0;
    // The digest of the row's page text: rows group by it, and sub-groups order by it.
    virtual TTextDigest Content(int row) const = 0;
    virtual QString Keyword(int row) const = 0;
    virtual qint32 Num(int row) const = 0;
};

// One change of the layout: `count` children from position `first` of group `group`, or, with
// `group` -1, a new group at group position `first` (count 1).
struct TResultsInsertion {
    int group = -1;
    int first = 0;
    int count = 0;
    bool operator==(const TResultsInsertion&) const = default;
};

// Where the rows of the result table stand in the results view, without any Qt model: one
// group per engine, in descending order of its value ("Яндекс" before "Google"); in a group its
// rows sorted by "keyword" (case-insensitive first) and, within one phrase, by position ("num";
// equal positions in table order). Grouped by page text, a group's rows stand in sub-groups
// in ascending order of their text, each one a head, its rows and a footer.
//
// Rows are named by their physical row in the result table; `source` reads their fields. The
// model above turns groups and children into indexes and tells its views of each insertion.
// GUI thread, like the table.
class TResultsLayout final {
public:
    // A child of a group: for Data its physical row (-1 when there is no such child), for a
    // sub-group's head or footer the sub-group's position in its group.
    struct TChild {
        TResultsRowKind kind = TResultsRowKind::Data;
        int value = -1;
    };
    struct TPlace {
        int group = -1;
        int position = -1;
        bool operator==(const TPlace&) const = default;
    };
    // Called around each insertion: `before` while the layout is still the old one, `after`
    // once it is the new one (as a model's beginInsertRows and endInsertRows want it).
    struct TInsertHooks {
        std::function<void(const TResultsInsertion&)> before;
        std::function<void()> after;
    };

    // `source` outlives the layout.
    explicit TResultsLayout(const IResultsRowSource& source) : source(&source) {}

    // Lays out `rows` (in table order) anew, grouped by page text or not.
    void Reset(bool byContent, const std::vector<int>& rows);
    void Clear() { Reset(byContent, {}); }
    bool ByContent() const { return byContent; }

    int GroupCount() const { return static_cast<int>(groups.size()); }
    // Empty for a group that does not exist.
    QString GroupEngine(int group) const;
    // The id of a group, stable while the group exists and never 0; -1 for an unknown id.
    quintptr GroupId(int group) const;
    int GroupOfId(quintptr id) const;

    int ChildCount(int group) const;
    // The result rows of a group, without the heads and footers of its sub-groups.
    int ResultCount(int group) const;
    TChild ChildAt(int group, int position) const;
    TTextDigest SubGroupContent(int group, int subGroup) const;
    // Where a physical row is shown; none when it is not laid out.
    std::optional<TPlace> PlaceOf(int row) const;
    // Where `row` would go now: its group's position (where a new group would be inserted
    // when there is none yet) and its child position in that group.
    TPlace InsertionPoint(int row) const;

    // Places rows that were not laid out yet (in table order), telling `hooks` of each change:
    // a new group before its rows; rows of one phrase that land together in one insertion, a
    // new sub-group with its head, rows and footer in one.
    void Insert(const std::vector<int>& rows, const TInsertHooks& hooks);

private:
    // A run of rows: while grouped by page text, a sub-group (framed by its head and footer);
    // otherwise the group's one section of all its rows.
    struct TSection {
        TTextDigest content;
        std::vector<int> rows; // physical rows in display order
    };
    struct TGroup {
        quintptr id;
        QString engine;
        std::vector<TSection> sections;
        std::vector<int> start; // the child position of each section's first child
    };

    bool Less(int a, int b) const;
    int GroupSlot(const QString& engine) const;
    int NewGroup(int slot, const QString& engine);
    // The section of `content` in `group`, or where a new one would be inserted.
    size_t SectionSlot(const TGroup& group, const TTextDigest& content) const;
    bool HasSection(const TGroup& group, size_t slot, const TTextDigest& content) const;
    void Renumber(TGroup& group, size_t from) const;
    void InsertIntoGroup(int group, std::vector<int> rows, const TInsertHooks& hooks);

    const IResultsRowSource* source;
    bool byContent = false;
    // The rows above and below a sub-group's rows (its head and footer): 1 while grouped by
    // page text, 0 otherwise. The only place that tells the two layouts apart.
    int frame = 0;
    std::vector<TGroup> groups;
    quintptr nextGroupId = 1;
};

#include "app/commandline/CommandLine.h"

#include "app/commandline/ToolkitOptions.h"
#include "run/ChartData.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace {

using O = TOption;
using V = TOptionValue;

struct TText {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// The row of an option as given on the command line ("--batch", "-h"), or null.
const TOptionRow* RowNamed(const QString& name) {
    static const QHash<QString, const TOptionRow*> rows = [] {
        QHash<QString, const TOptionRow*> out;
        for (const TOptionRow& row : OptionRows()) {
            out.insert(row.name, &row);
            if (!row.shortName.isEmpty())
                out.insert(row.shortName, &row);
        }
        return out;
    }();
    return rows.value(name);
}

// A stored run's id: a positive decimal number; 0 for anything else.
qint64 RunIdOf(const QString& text) {
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok && id > 0 && !text.startsWith(u'+') ? id : 0;
}

// Comma-separated run ids; empty when one of them is not a run id.
QList<qint64> RunIdsOf(const QString& text) {
    QList<qint64> ids;
    for (const QString& part : text.split(u',')) {
        const qint64 id = RunIdOf(part.trimmed());
        if (id == 0)
            return {};
        ids << id;
    }
    return ids;
}

// A whole number of seconds, 0 or more.
std::optional<int> SecondsOf(const QString& text) {
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (ok && seconds >= 0 && !text.startsWith(u'+'))
        return seconds;
    return std::nullopt;
}

// "--name=value" or "--name" followed by the value; everything else is no option of ours.
struct TSplitArg {
    QString name;
    std::optional<QString> inlineValue;
};

TSplitArg Split(const QString& arg) {
    const qsizetype eq = arg.indexOf(u'=');
    if (arg.startsWith(u"--") && eq > 2)
        return {arg.left(eq), arg.mid(eq + 1)};
    return {arg, std::nullopt};
}

// An option whose value is given after "=" takes exactly one.
bool TakesOneValue(const TOptionRow& row) {
    return row.value != V::None && row.value != V::Info && row.value != V::RunIds;
}

// "A", "A and B", "A, B and C" (or "or" for `last`).
QString Joined(const QStringList& parts, const QString& last) {
    if (parts.size() < 2)
        return parts.value(0);
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + u' ' + last + u' ' + parts.last();
}

QString Names(const QList<TOption>& options, const QString& last) {
    QStringList names;
    for (const TOption option : options)
        names << OptionName(option);
    return Joined(names, last);
}

// An option with its value's name, as the usage shows it: "--export OUT.csv".
QString WithValue(TOption option) {
    const TOptionRow& row = OptionRow(option);
    return row.valueName.isEmpty() ? row.name : row.name + u' ' + row.valueName;
}

// The command line as read so far, for the combination rules.
struct TParsed {
    TCommandLine result;
    QString toolkitOption; // the first one given, for the message when no window opens

    bool Has(TOption option) const { return result.Has(option); }
    bool HasAny(const QList<TOption>& options) const {
        return std::any_of(options.begin(), options.end(), [this](TOption o) { return Has(o); });
    }
};

QString CheckExclusive(const TParsed& parsed, const TCombinationRule& rule) {
    const auto given = std::count_if(rule.options.begin(), rule.options.end(),
                                     [&parsed](TOption o) { return parsed.Has(o); });
    if (given < 2)
        return QString();
    return TText::tr("%1 cannot be combined").arg(Names(rule.options, TText::tr("and")));
}

// The first option given beside `option` that it does not take.
QString TakesNo(const TParsed& parsed, TOption option, const QList<TOption>& takes) {
    for (const TOptionRow& row : OptionRows()) {
        if (row.option != option && parsed.Has(row.option) && !takes.contains(row.option))
            return TText::tr("%1 takes no %2").arg(OptionName(option), row.name);
    }
    return QString();
}

// A worker (--batch with --queue) takes only --export besides; the export (--queue without
// --batch) needs --export and may have --wait; --queue-status stands alone.
QString CheckQueue(const TParsed& parsed, const TCombinationRule&) {
    if (parsed.Has(O::QueueStatus))
        return TakesNo(parsed, O::QueueStatus, {O::Config});
    const QString exportForm = WithValue(O::Queue) + u' ' + WithValue(O::Export);
    if (!parsed.Has(O::Queue))
        return parsed.Has(O::Wait) ? TText::tr("%1 belongs to %2").arg(OptionName(O::Wait), exportForm)
                                   : QString();
    if (const QString refused = TakesNo(parsed, O::Queue, {O::Config, O::Export, O::Batch, O::Wait});
        !refused.isEmpty())
        return refused;
    if (!parsed.Has(O::Export) && !parsed.Has(O::Batch))
        return TText::tr("%1 without %2 needs %3")
            .arg(WithValue(O::Queue), OptionName(O::Batch), WithValue(O::Export));
    if (parsed.Has(O::Batch) && parsed.Has(O::Wait))
        return TText::tr("%1 belongs to %2, not to a worker").arg(OptionName(O::Wait), exportForm);
    if (parsed.result.Value(O::Export).endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return TText::tr("%1 exports CSV only").arg(OptionName(O::Queue));
    return QString();
}

// Whether the value of a given option of the rule's kind is wrong.
bool BadValue(const TParsed& parsed, const TOptionRow& row) {
    const QString value = parsed.result.Value(row.option);
    switch (row.value) {
    case V::File:
        return value.isEmpty();
    case V::Count:
        return !IsChartMeasureName(value);
    case V::RunId:
        return RunIdOf(value) == 0;
    case V::RunIds:
        return parsed.result.compareA == 0 || parsed.result.compareB == 0;
    case V::RunIdList:
        return RunIdsOf(value).isEmpty();
    case V::Seconds:
        return !SecondsOf(value);
    default:
        return false;
    }
}

QString BadValueMessage(const TOptionRow& row) {
    switch (row.value) {
    case V::Count:
        return TText::tr("%1 takes one of the counts: %2").arg(row.name, ChartMeasureNames().join(u", "));
    case V::RunId:
    case V::RunIds:
    case V::RunIdList:
        return TText::tr("a run id is a positive number, as %1 lists it").arg(OptionName(O::History));
    case V::Seconds:
        return TText::tr("%1 takes a whole number of seconds").arg(row.name);
    default:
        return TText::tr("an empty file name was given");
    }
}

QString CheckValues(const TParsed& parsed, const TCombinationRule& rule) {
    // The run ids of --run, --resume and --compare are one check.
    const auto ofRule = [&rule](TOptionValue value) {
        return value == rule.value || (rule.value == V::RunId && value == V::RunIds);
    };
    for (const TOptionRow& row : OptionRows()) {
        if (ofRule(row.value) && parsed.Has(row.option) && BadValue(parsed, row))
            return BadValueMessage(row);
    }
    return QString();
}

QString CheckNeedsOutput(const TParsed& parsed, const TCombinationRule& rule) {
    const TOption mode = rule.options.value(0);
    if (!parsed.Has(mode) || parsed.HasAny(rule.unless))
        return QString();
    for (const TOptionRow& row : OptionRows()) {
        if (row.role == TOptionRole::Output && row.belongsTo.contains(mode) && parsed.Has(row.option))
            return QString();
    }
    QStringList suggested;
    for (const TOption output : rule.suggested)
        suggested << WithValue(output);
    return TText::tr("%1 needs %2").arg(OptionName(mode), Joined(suggested, TText::tr("or")));
}

QString Belongs(const QList<TOption>& options, const QList<TOption>& places) {
    return (options.size() == 1 ? TText::tr("%1 belongs to %2") : TText::tr("%1 belong to %2"))
        .arg(Names(options, TText::tr("and")), Names(places, TText::tr("or")));
}

QString CheckBelongsTo(const TParsed& parsed, const TCombinationRule& rule) {
    const QList<TOption>& places = OptionRow(rule.options.value(0)).belongsTo;
    if (!parsed.HasAny(rule.options) || parsed.HasAny(places))
        return QString();
    return Belongs(rule.options, places);
}

QString CheckEachBelongs(const TParsed& parsed, const TCombinationRule&) {
    for (const TOptionRow& row : OptionRows()) {
        if (row.alone != TCommandMode::Gui && row.alone == parsed.result.mode)
            continue;
        if (parsed.Has(row.option) && !row.belongsTo.isEmpty() && !parsed.HasAny(row.belongsTo))
            return Belongs({row.option}, row.belongsTo);
    }
    return QString();
}

QString CheckToolkitInGui(const TParsed& parsed, const TCombinationRule&) {
    if (parsed.result.mode == TCommandMode::Gui || parsed.toolkitOption.isEmpty())
        return QString();
    return TText::tr("%1 is an option of the window").arg(parsed.toolkitOption);
}

// The outputs that read the history cannot follow a run kept out of it.
QString CheckReadsHistory(const TParsed& parsed, const TCombinationRule& rule) {
    const TOption leftOut = rule.unless.value(0);
    if (!parsed.Has(leftOut))
        return QString();
    for (const TOption option : rule.options) {
        if (parsed.Has(option))
            return TText::tr("%1 reads the history, which %2 keeps this run out of")
                .arg(OptionName(option), OptionName(leftOut));
    }
    return QString();
}

QString CheckRequires(const TParsed& parsed, const TCombinationRule& rule) {
    const TOption option = rule.options.value(0);
    if (!parsed.Has(option))
        return QString();
    for (const TOption needed : rule.options.mid(1)) {
        if (!parsed.Has(needed))
            return TText::tr("%1 needs %2").arg(OptionName(option), WithValue(needed));
    }
    return QString();
}

QString CheckRule(const TParsed& parsed, const TCombinationRule& rule) {
    switch (rule.kind) {
    case TRuleKind::Exclusive:
        return CheckExclusive(parsed, rule);
    case TRuleKind::QueueRules:
        return CheckQueue(parsed, rule);
    case TRuleKind::ValueCheck:
        return CheckValues(parsed, rule);
    case TRuleKind::NeedsOutput:
        return CheckNeedsOutput(parsed, rule);
    case TRuleKind::BelongsTo:
        return CheckBelongsTo(parsed, rule);
    case TRuleKind::EachBelongs:
        return CheckEachBelongs(parsed, rule);
    case TRuleKind::ToolkitInGui:
        return CheckToolkitInGui(parsed, rule);
    case TRuleKind::ReadsHistory:
        return CheckReadsHistory(parsed, rule);
    case TRuleKind::Requires:
        return CheckRequires(parsed, rule);
    }
    return QString();
}

// Reads the arguments into `parsed`; false with result.error set at the first that cannot be read.
bool ReadArguments(const QStringList& args, TParsed& parsed) {
    TCommandLine& result = parsed.result;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // --help and --version stand for themselves wherever they are.
        if (const TOptionRow* info = RowNamed(args[i]); info && info->value == V::Info) {
            result.given.insert(info->option, QString());
            continue;
        }
        const TSplitArg arg = Split(args[i]);
        const TOptionRow* row = RowNamed(arg.name);
        if (row && arg.inlineValue && !TakesOneValue(*row))
            row = nullptr; // "--history=1" is no option of ours
        if (!row) {
            const std::optional<TToolkitOption> toolkit = ToolkitOption(args[i]);
            if (!toolkit) {
                result.error = TText::tr("unknown argument \"%1\"").arg(args[i]);
                return false;
            }
            if (toolkit->needsNext && ++i >= args.size()) {
                result.error = TText::tr("%1 needs a value").arg(toolkit->name);
                return false;
            }
            if (parsed.toolkitOption.isEmpty())
                parsed.toolkitOption = toolkit->name;
            continue;
        }
        if (result.given.contains(row->option)) {
            result.error = TText::tr("%1 is given twice").arg(arg.name);
            return false;
        }
        if (row->value == V::None) {
            result.given.insert(row->option, QString());
        } else if (row->value == V::RunIds) {
            if (i + 2 >= args.size()) {
                result.error = TText::tr("%1 needs two run ids").arg(arg.name);
                return false;
            }
            result.compareA = RunIdOf(args[i + 1]);
            result.compareB = RunIdOf(args[i + 2]);
            result.given.insert(row->option, args[i + 1] + u' ' + args[i + 2]);
            i += 2;
        } else if (arg.inlineValue) {
            result.given.insert(row->option, *arg.inlineValue);
        } else if (i + 1 < args.size()) {
            result.given.insert(row->option, args[++i]);
        } else {
            result.error = TText::tr("%1 needs a value").arg(arg.name);
            return false;
        }
    }
    return true;
}

// "  --name VALUE" and the help's lines beside it, from the 25th column on.
QString OptionLines(const TOptionRow& row) {
    constexpr int kHelpColumn = 24;
    const QString indent(kHelpColumn, u' ');
    QString head = QStringLiteral("  ") + WithValue(row.option);
    head = head.size() < kHelpColumn ? head.leftJustified(kHelpColumn) : head + u' ';
    QString out;
    const QStringList lines = OptionHelp(row).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        out += (i == 0 ? head : indent) + lines[i] + u'\n';
    return out;
}

QString UsageLine(const TUsageForm& form) {
    static const QString program = QStringLiteral("  pellova-kwendari ");
    QString out = program;
    bool first = true;
    for (qsizetype i = 0; i < form.items.size(); ++i) {
        const TUsageItem& item = form.items[i];
        // A choice runs over the items joined by orNext.
        QStringList choice;
        qsizetype last = i;
        for (;;) {
            const TUsageItem& part = form.items[last];
            const TOptionRow& row = OptionRow(part.option);
            const QString value = part.valueName.isEmpty() ? row.valueName : part.valueName;
            choice << (value.isEmpty() ? row.name : row.name + u' ' + value);
            if (!part.orNext || last + 1 >= form.items.size())
                break;
            ++last;
        }
        i = last;
        const QString text = choice.join(QStringLiteral(" | "));
        if (!first)
            out += item.lineBreak ? u'\n' + QString(program.size(), u' ') : QStringLiteral(" ");
        out += item.optional ? u'[' + text + u']' : text;
        first = false;
    }
    if (form.tail)
        out += u' ' + QCoreApplication::translate("CommandLine", form.tail);
    return out + u'\n';
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& args) {
    TParsed parsed;
    if (!ReadArguments(args, parsed))
        return parsed.result;

    TCommandLine& result = parsed.result;
    result.phrasesFile = result.Value(O::Batch);
    if (result.Has(O::Tab))
        result.tab = result.Value(O::Tab);
    result.analyzeFile = result.Value(O::Analyze);
    result.measure = result.Value(O::Measure);
    result.configFile = result.Value(O::Config);
    result.myUrl = result.Value(O::MyUrl);
    result.myPagesFile = result.Value(O::MyPages);
    if (result.Has(O::Help) || result.Has(O::Version)) {
        result.mode = result.Has(O::Help) ? TCommandMode::Help : TCommandMode::Version;
        return result;
    }

    result.noHistory = result.Has(O::NoHistory);
    result.noCache = result.Has(O::NoCache);
    result.runId = RunIdOf(result.Value(O::Run));
    result.resumeRunId = RunIdOf(result.Value(O::Resume));
    result.queueName = result.Has(O::QueueStatus) ? result.Value(O::QueueStatus) : result.Value(O::Queue);
    if (result.Has(O::Wait))
        result.waitSeconds = SecondsOf(result.Value(O::Wait));
    for (const TOptionRow& row : OptionRows()) {
        if (row.role == TOptionRole::Mode && result.Has(row.option) &&
            (result.mode == TCommandMode::Gui || row.mode < result.mode))
            result.mode = row.mode;
    }
    // An output that may stand alone chooses its own mode when no other mode is given.
    if (result.mode == TCommandMode::Gui) {
        for (const TOptionRow& row : OptionRows()) {
            if (row.alone != TCommandMode::Gui && result.Has(row.option))
                result.mode = row.alone;
        }
    }
    result.runIds = RunIdsOf(result.Value(O::Runs));
    for (const TCombinationRule& rule : CombinationRules()) {
        result.error = CheckRule(parsed, rule);
        if (!result.error.isEmpty())
            break;
    }
    return result;
}

QString ConfigFileOf(const QStringList& args) {
    const QString name = OptionName(O::Config);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const TSplitArg arg = Split(args[i]);
        if (arg.name != name)
            continue;
        if (arg.inlineValue)
            return *arg.inlineValue;
        return i + 1 < args.size() ? args[i + 1] : QString();
    }
    return QString();
}

QString UsageText() {
    QString out = TText::tr("Usage:") + u'\n';
    for (const TUsageForm& form : UsageForms())
        out += UsageLine(form);
    out += u'\n' + UsageIntro() + u'\n';
    for (const TOptionRow& row : OptionRows()) {
        if (row.before)
            out += u'\n' + OptionParagraph(row);
        out += OptionLines(row);
    }
    return out + u'\n' + UsageOutro();
}

#include "platform/log/SecretMask.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {

// HTML's names for the ASCII characters a key, a token or a password may hold; a peer that
// escapes its echo as HTML may use any of them.
QStringList EntityNames(char16_t c) {
    switch (c) {
    case u'&':
        return {QStringLiteral("amp"), QStringLiteral("AMP")};
    case u'<':
        return {QStringLiteral("lt"), QStringLiteral("LT")};
    case u'>':
        return {QStringLiteral("gt"), QStringLiteral("GT")};
    case u'"':
        return {QStringLiteral("quot"), QStringLiteral("QUOT")};
    case u'\'':
        return {QStringLiteral("apos")};
    case u'/':
        return {QStringLiteral("sol")};
    case u'\\':
        return {QStringLiteral("bsol")};
    case u'=':
        return {QStringLiteral("equals")};
    case u'+':
        return {QStringLiteral("plus")};
    case u'%':
        return {QStringLiteral("percnt")};
    case u':':
        return {QStringLiteral("colon")};
    case u';':
        return {QStringLiteral("semi")};
    case u'?':
        return {QStringLiteral("quest")};
    case u'#':
        return {QStringLiteral("num")};
    case u'@':
        return {QStringLiteral("commat")};
    case u'.':
        return {QStringLiteral("period")};
    case u',':
        return {QStringLiteral("comma")};
    case u'_':
        return {QStringLiteral("lowbar"), QStringLiteral("UnderBar")};
    case u'!':
        return {QStringLiteral("excl")};
    case u'$':
        return {QStringLiteral("dollar")};
    case u'*':
        return {QStringLiteral("ast"), QStringLiteral("midast")};
    case u'(':
        return {QStringLiteral("lpar")};
    case u')':
        return {QStringLiteral("rpar")};
    case u'[':
        return {QStringLiteral("lsqb"), QStringLiteral("lbrack")};
    case u']':
        return {QStringLiteral("rsqb"), QStringLiteral("rbrack")};
    case u'{':
        return {QStringLiteral("lcub"), QStringLiteral("lbrace")};
    case u'}':
        return {QStringLiteral("rcub"), QStringLiteral("rbrace")};
    case u'|':
        return {QStringLiteral("verbar"), QStringLiteral("vert"), QStringLiteral("VerticalLine")};
    case u'^':
        return {QStringLiteral("Hat")};
    case u'`':
        return {QStringLiteral("grave"), QStringLiteral("DiacriticalGrave")};
    default:
        return {};
    }
}

// JSON's own short escape of a character, if it has one.
QString JsonShortEscape(char16_t c) {
    switch (c) {
    case u'/':
        return QStringLiteral("\\/");
    case u'"':
        return QStringLiteral("\\\"");
    case u'\\':
        return QStringLiteral("\\\\");
    case u'\b':
        return QStringLiteral("\\b");
    case u'\f':
        return QStringLiteral("\\f");
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        return QString();
    }
}

// The pattern that finds one code unit of a form in any of the ways a peer may write it.
// `asUtf8`: the text searched holds raw bytes (one char each), so the character itself is
// looked for as its UTF-8 bytes.
QString CodeUnitPattern(char16_t c, bool asUtf8) {
    QStringList ways;
    const QString self(QChar{c});
    ways << QRegularExpression::escape(asUtf8 ? QString::fromLatin1(self.toUtf8()) : self);
    if (const QString shortEscape = JsonShortEscape(c); !shortEscape.isEmpty())
        ways << QRegularExpression::escape(shortEscape);
    ways << QStringLiteral("\\\\u(?i:%1)").arg(uint(c), 4, 16, QLatin1Char('0'));
    ways << QStringLiteral("&#0*%1;").arg(uint(c));
    ways << QStringLiteral("&#[xX]0*(?i:%1);").arg(uint(c), 0, 16);
    for (const QString& name : EntityNames(c))
        ways << u'&' + name + u';';
    return QStringLiteral("(?:") + ways.join(u'|') + u')';
}

void SortLongestFirst(QStringList& forms) {
    forms.removeAll(QString());
    forms.removeDuplicates();
    std::sort(forms.begin(), forms.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

// One expression that finds any of `forms` (the longest first, so that a form that holds
// another is found whole), each character written in any of its ways.
std::shared_ptr<const QRegularExpression> FormsExpression(QStringList forms, bool asUtf8) {
    SortLongestFirst(forms);
    if (forms.isEmpty())
        return nullptr;
    QStringList alternatives;
    for (const QString& form : std::as_const(forms)) {
        QString pattern;
        for (const QChar c : form)
            pattern += CodeUnitPattern(c.unicode(), asUtf8);
        alternatives << pattern;
    }
    auto expression = std::make_shared<QRegularExpression>(alternatives.join(u'|'));
    expression->optimize();
    return expression;
}

QString Masked(const QString& text, const QRegularExpression* expression) {
    if (!expression || text.isEmpty())
        return text;
    QString out = text;
    out.replace(*expression, QStringLiteral("***"));
    return out;
}

struct TRegistry {
    QMutex lock;
    QHash<QString, QStringList> byOwner;
    // Every owner's forms in one expression; rebuilt on each change.
    std::shared_ptr<const QRegularExpression> all;
};

TRegistry& Registry() {
    static TRegistry registry;
    return registry;
}

} // namespace

void SetSecretForms(const QString& owner, const QStringList& forms) {
    TRegistry& r = Registry();
    QMutexLocker locker(&r.lock);
    if (forms.isEmpty())
        r.byOwner.remove(owner);
    else
        r.byOwner.insert(owner, forms);
    QStringList all;
    for (const QStringList& list : std::as_const(r.byOwner))
        all += list;
    r.all = FormsExpression(all, false);
}

QString MaskRegisteredSecrets(const QString& text) {
    if (text.isEmpty())
        return text;
    TRegistry& r = Registry();
    std::shared_ptr<const QRegularExpression> expression;
    {
        QMutexLocker locker(&r.lock);
        expression = r.all;
    }
    return Masked(text, expression.get());
}

QString MaskForms(QString text, QStringList forms) {
    const auto expression = FormsExpression(std::move(forms), false);
    return Masked(text, expression.get());
}

QByteArray MaskFormsInBytes(const QByteArray& bytes, QStringList forms) {
    const auto expression = FormsExpression(std::move(forms), true);
    if (!expression || bytes.isEmpty())
        return bytes;
    // Each byte one character, so that bytes of any charset come back as they were.
    return Masked(QString::fromLatin1(bytes), expression.get()).toLatin1();
}

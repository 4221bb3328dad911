// Prints what the page analysis takes as a page's visible text: for every HTML file given,
// the body's innerText, decoded as a fetch would decode it (no Content-Type header), is
// written UTF-8 into OUTDIR/<file name>.txt. Built and used by innertext_compare.py.
#include "collect/BodyDecoding.h"
#include "platform/html/HtmlDocument.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTDIR PAGE.html...\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        THtmlDocument doc;
        doc.write(DecodeBody(in.readAll(), QByteArray()));
        const QString text = doc.body() ? doc.body()->innerText() : QString();
        QFile out(outDir + QLatin1Char('/') + QFileInfo(path).fileName() + QStringLiteral(".txt"));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write into %s\n", argv[1]);
            return 1;
        }
        out.write(text.toUtf8());
    }
    return 0;
}

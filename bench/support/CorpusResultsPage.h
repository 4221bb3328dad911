#pragma once

#include <QString>

#include <string>

// A result page of `count` organic results in the markup the engines' parsers read: Google's for
// engine 0, Yandex's for engine 1. `hrefOf(i)` gives the i-th result's link, ready for an
// attribute; the titles and snippets name the position.
template <typename THrefOf> std::string CorpusResultsPage(int engine, int count, THrefOf&& hrefOf) {
    QString html = QStringLiteral("<html><head><title>results</title></head><body><div id=res><ul>");
    for (int i = 0; i < count; ++i) {
        const QString href = hrefOf(i);
        if (engine == 0)
            html += QStringLiteral("<div class=g><h3 class=r><a href='%1'>Result %2</a></h3>"
                                   "<span class=st>Snippet of result %2.</span></div>")
                        .arg(href)
                        .arg(i);
        else
            html += QStringLiteral("<li class=serp-item><h2 class='organic__title-wrapper typo typo_text_l "
                                   "typo_line_m'><a href='%1'>Result %2</a></h2><div class='text-container "
                                   "typo typo_text_m typo_line_m organic__text'>Snippet of result %2.</div>"
                                   "</li>")
                        .arg(href)
                        .arg(i);
    }
    html += QStringLiteral("</ul></div></body></html>");
    return html.toStdString();
}

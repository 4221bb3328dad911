/*
 * Starts every numeric field of a new result record at zero.
 */
#include "pages/SiteInfo.h"

// price_count, cart, html_bytes and response_ms get theirs from in-class initializers.
TSiteInfo::TSiteInfo()
    : num(0), title_chars(0), title_words(0), descr_chars(0), descr_words(0), sitetitle_chars(0),
      sitetitle_words(0), sitemeta_keywords_chars(0), sitemeta_keywords_words(0), sitemeta_descr_chars(0),
      sitemeta_descr_words(0), plaintext_chars(0), plaintext_words(0), RespCode(0), SiteTitle_phrase(0),
      sitemeta_descr_phrase(0), h1_phrase(0), plaintext_phrase(0), plaintext_forms(0), SiteTitle_allwords(0) {
}

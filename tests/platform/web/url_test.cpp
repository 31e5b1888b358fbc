/*
 * Tests the address helpers. ResolveUrl joins a page address and a link, UrlScheme reads an
 * address's scheme, and FileUrlFromPath and PathFromFileUrl convert between local paths and file:
 * URLs. Each test is a table of inputs and expected outputs checked in a loop, printing the inputs
 * on failure.
 */
#include <gtest/gtest.h>

#include "platform/web/url.h"

namespace {

TEST(Url, LinksResolveAgainstTheirPage) {
  struct Case {
    const char* base;
    const char* reference;
    const char* want;
  };
  // The base's query and fragment are dropped, except that a fragment-only reference keeps the
  // query. Dot segments are removed, with '..' stopping at the root, and a host without a path
  // gets '/'. Backslashes count as slashes, surrounding whitespace is trimmed and tabs and
  // newlines inside are dropped.
  const Case cases[] = {
      // relative paths
      {"http://h:8/kolt/list.asp?id=3#top", "film/1.asp", "http://h:8/kolt/film/1.asp"},
      {"http://h/kolt/list.asp", "../img/a.jpg", "http://h/img/a.jpg"},
      {"http://h/kolt/list.asp", "../../../a", "http://h/a"},
      {"http://h/kolt/", "./", "http://h/kolt/"},
      {"http://h/kolt/x", "..", "http://h/"},
      {"http://h", "a.asp", "http://h/a.asp"},
      {"http://h/a/b", "c/./d/../e?q=1#f", "http://h/a/c/e?q=1#f"},
      // root-relative, protocol-relative, query and fragment
      {"http://h/kolt/list.asp", "/kolt/play.asp?id=1", "http://h/kolt/play.asp?id=1"},
      {"https://h/kolt/list.asp", "//cdn.example/x.js", "https://cdn.example/x.js"},
      {"http://h/kolt/list.asp?a=1", "?page=2", "http://h/kolt/list.asp?page=2"},
      {"http://h/kolt/list.asp?a=1#x", "#top", "http://h/kolt/list.asp?a=1#top"},
      {"http://h/kolt/list.asp?a=1#x", "", "http://h/kolt/list.asp?a=1"},
      {"http://h/kolt/", "a\\b.asp", "http://h/kolt/a/b.asp"},
      // white space the browser drops
      {"http://h/kolt/", "  film.asp\n", "http://h/kolt/film.asp"},
      {"http://h/kolt/", "fi\tlm.asp", "http://h/kolt/film.asp"},
      // references with a scheme of their own stay as written
      {"http://h/kolt/", "qvodplay://Film/1.asp", "qvodplay://Film/1.asp"},
      {"http://h/kolt/", "QVODPLAY://x/../y", "QVODPLAY://x/../y"},
      {"http://h/kolt/", "bdhdplay://a b|c", "bdhdplay://a b|c"},
      {"http://h/kolt/", "gbook://", "gbook://"},
      {"http://h/kolt/", "mailto:a@b", "mailto:a@b"},
      {"http://h/kolt/", "javascript:void(0)", "javascript:void(0)"},
      {"http://h/kolt/", "HTTP://Other/Path", "HTTP://Other/Path"},
      // local pages
      {"file:///opt/app/zephskin/html/Loading.html", "img/x.png", "file:///opt/app/zephskin/html/img/x.png"},
      {"file:///opt/app/zephskin/html/Loading.html", "/etc/x", "file:///etc/x"},
      // a base that is not hierarchical resolves nothing
      {"about:blank", "a.html", "a.html"},
      {"", "a.html", "a.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ResolveUrl(c.base, c.reference), c.want) << c.base << " + " << c.reference;
  }
}

TEST(Url, SchemeIsLowerCasedAndNeedsItsColon) {
  // The scheme is lowercased. It must start with a letter and end at a colon that comes before any
  // '/', or the result is empty.
  EXPECT_EQ(platform::UrlScheme("QvodPlay://x"), "qvodplay");
  EXPECT_EQ(platform::UrlScheme("https://x"), "https");
  EXPECT_EQ(platform::UrlScheme("/path:x"), "");
  EXPECT_EQ(platform::UrlScheme("1http://x"), "");
  EXPECT_EQ(platform::UrlScheme("noscheme"), "");
}

TEST(Url, LocalPathsRoundTripThroughFileUrls) {
  struct Case {
    const char* path;
    const char* url;
  };
  // A space, '#', '?' and '%' are percent-encoded, since each would change how the URL parses.
  // Non-ASCII characters are written as they are.
  const Case cases[] = {
      {"/opt/app/zephskin/html/Loading.html", "file:///opt/app/zephskin/html/Loading.html"},
      {"/opt/my app/a#b?c%d.html", "file:///opt/my%20app/a%23b%3Fc%25d.html"},
      {"/opt/应用/页.html", "file:///opt/应用/页.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::FileUrlFromPath(c.path), c.url);
    EXPECT_EQ(platform::PathFromFileUrl(c.url), c.path);
  }
  EXPECT_EQ(platform::FileUrlFromPath("/opt/app\\zephskin\\html\\Loading.html"),
            "file:///opt/app/zephskin/html/Loading.html");
  // The scheme matches regardless of case, a localhost host counts as local, the fragment is
  // dropped and an invalid escape such as %zz is kept literally. Another host, a missing '//' or
  // another scheme gives an empty result.
  EXPECT_EQ(platform::PathFromFileUrl("FILE://localhost/a/b.html#frag"), "/a/b.html");
  EXPECT_EQ(platform::PathFromFileUrl("file:///a/%zz"), "/a/%zz");
  EXPECT_FALSE(platform::PathFromFileUrl("file://otherhost/a"));
  EXPECT_FALSE(platform::PathFromFileUrl("file:relative"));
  EXPECT_FALSE(platform::PathFromFileUrl("http://h/a"));
}

}  // namespace

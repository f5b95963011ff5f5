#!/usr/bin/env python3
"""Turns a chapter of the teacher's guide (Markdown) into an HTML page a
browser opens from the disk: UTF-8, Ukrainian, links between chapters going
to their pages, README.md as index.html.

Usage: guide_to_html.py CHAPTER.md PAGE.html
"""
import html
import re
import sys

import markdown


def page_name(chapter):
    return "index.html" if chapter == "README.md" else re.sub(r"\.md$", ".html", chapter)


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "sane_lists"], output_format="html5")
    # Links to other chapters (name.md, name.md#part) go to their pages.
    body = re.sub(r'href="([A-Za-z0-9_-]+\.md)(#[^"]*)?"',
                  lambda m: 'href="%s%s"' % (page_name(m.group(1)), m.group(2) or ""), body)
    heading = re.search(r"<h1[^>]*>(.*?)</h1>", body, re.S)
    title = re.sub(r"<[^>]+>", "", heading.group(1)) if heading else "Посібник викладача"
    index = '' if source.endswith("README.md") else '<p><a href="index.html">Зміст посібника</a></p>\n'
    page = f"""<!DOCTYPE html>
<html lang="uk">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{html.escape(title, quote=False)}</title>
<style>
body {{ font-family: "Liberation Sans", "DejaVu Sans", sans-serif; max-width: 50em; margin: 1em auto; padding: 0 1em; line-height: 1.45; }}
pre, code {{ font-family: "Liberation Mono", "DejaVu Sans Mono", monospace; }}
pre {{ background: #f4f4f4; padding: 0.6em; overflow-x: auto; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #999; padding: 0.2em 0.5em; }}
img {{ max-width: 100%; }}
blockquote {{ border-left: 3px solid #ccc; margin-left: 0; padding-left: 1em; color: #444; }}
</style>
</head>
<body>
{index}{body}
</body>
</html>
"""
    with open(target, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()

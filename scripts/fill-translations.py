#!/usr/bin/python3
"""Fills a Qt Linguist .ts file from a reviewed dictionary.

    fill-translations.py TS_FILE DICTIONARY_TSV

Dictionary lines are "context<TAB>source<TAB>translation" ("#" starts a
comment; "\\n" in a text is a line break).  A context of "*" fills the source
text wherever it occurs; a named context also adds the message when lupdate did
not find it, so texts of code still being written are translated already.
Translations made by hand in the .ts file and not in the dictionary are kept;
a text without Cyrillic letters (and without the numero sign) is its own translation.
Prints how many messages are translated and how many are still open.
"""
import sys
import xml.etree.ElementTree as ET


def unescape(text):
    return text.replace("\\n", "\n")


def read_dictionary(path):
    entries = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != 3 or not parts[1]:
                sys.exit(f"{path}:{number}: expected context<TAB>source<TAB>translation")
            context, source, translation = parts
            key = (context, unescape(source))
            if key in entries and entries[key] != unescape(translation):
                sys.exit(f"{path}:{number}: a second, different translation of {source!r}")
            entries[key] = unescape(translation)
    return entries


def has_cyrillic(text):
    return any("\u0400" <= ch <= "\u04ff" or ch == "\u2116" for ch in text)


def translated(message):
    tr = message.find("translation")
    return tr is not None and tr.get("type") is None and bool(tr.text)


def set_translation(message, text):
    tr = message.find("translation")
    if tr is None:
        tr = ET.SubElement(message, "translation")
    tr.text = text
    tr.attrib.pop("type", None)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    ts_path, dict_path = sys.argv[1], sys.argv[2]
    dictionary = read_dictionary(dict_path)
    any_context = {src: tr for (ctx, src), tr in dictionary.items() if ctx == "*"}

    tree = ET.parse(ts_path)
    root = tree.getroot()
    root.set("sourcelanguage", "ru_RU")
    root.set("language", "en_US")
    contexts = {}
    for ctx in root.findall("context"):
        contexts[ctx.findtext("name")] = ctx

    seen = set()
    for name, ctx in contexts.items():
        for message in ctx.findall("message"):
            if message.get("numerus") == "yes":
                continue
            source = message.findtext("source") or ""
            seen.add((name, source))
            text = dictionary.get((name, source), any_context.get(source))
            if text is None and not has_cyrillic(source) and not translated(message):
                text = source  # Latin texts, numbers and markup read the same in English
            if text is not None:
                set_translation(message, text)

    for (name, source), text in sorted(dictionary.items()):
        if name == "*" or (name, source) in seen:
            continue
        ctx = contexts.get(name)
        if ctx is None:
            ctx = ET.SubElement(root, "context")
            ET.SubElement(ctx, "name").text = name
            contexts[name] = ctx
        message = ET.SubElement(ctx, "message")
        ET.SubElement(message, "source").text = source
        set_translation(message, text)

    done = open_ = 0
    for ctx in root.findall("context"):
        for message in ctx.findall("message"):
            tr = message.find("translation")
            if tr is not None and tr.get("type") in ("vanished", "obsolete"):
                continue
            if tr is None or tr.get("type") == "unfinished" or not tr.text:
                open_ += 1
            else:
                done += 1

    ET.indent(tree, space="    ")
    with open(ts_path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        f.write(ET.tostring(root, encoding="unicode"))
        f.write("\n")
    print(f"{ts_path}: {done} translated, {open_} open")


if __name__ == "__main__":
    main()

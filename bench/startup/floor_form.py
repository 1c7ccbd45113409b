#!/usr/bin/python3
"""Writes the start-up bench's floor form: the main window's form with every
page of the stack emptied except the status page, so that a program built on
it draws exactly what the configurator's first frame shows and nothing else.

    floor_form.py MAINWINDOW_UI OUTPUT_UI
"""
import sys
import xml.etree.ElementTree as ET

source, target = sys.argv[1], sys.argv[2]
tree = ET.parse(source)
root = tree.getroot()
root.find("class").text = "FloorWindow"
root.find("widget").set("name", "FloorWindow")
stack = next(w for w in root.iter("widget") if w.get("class") == "QStackedWidget")
for page in stack.findall("widget"):
    if page.get("name") == "statusPage":
        continue
    for child in list(page):
        if child.tag in ("widget", "layout"):
            page.remove(child)
tree.write(target, encoding="UTF-8", xml_declaration=True)

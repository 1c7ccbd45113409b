#!/usr/bin/python3
"""Draws the configurator's pictures and writes resources/resources.qrc.

Every picture is drawn here from simple strokes on a 24-unit grid, in one flat
line style and one palette that matches the main window's style sheet, so the
whole set stays consistent and can be changed in one place.  The CAN-LOG flag
lamps, the language flags and the folder-up arrow are PNG files; they are
rasterised from the same drawings with rsvg-convert (Debian: librsvg2-bin).

Run from anywhere:  scripts/make-pictures.py
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "resources")
SVG_DIR = os.path.join(RES, "pict", "svg")
CAN_DIR = os.path.join(RES, "pict", "can_log_pict")
FLAG_DIR = os.path.join(RES, "pict", "flags")
PRESET_DIR = os.path.join(RES, "icons", "presets")

# Palette (the style sheet's colours plus three state colours).
DARK = "#1b2228"       # pictures on light panels: rgb(27, 34, 40)
LIGHT = "#ffffff"      # pictures on the accent colour or on dark buttons
ACCENT = "#3d6c8a"     # rgb(61, 108, 138)
LOGO_BG = "#1a2d3b"    # rgb(26, 45, 59)
MUTED = "#8c939a"      # inactive state
BORDER = "#9da5b2"     # rgb(157, 165, 178)
PANEL = "#d5dbe4"      # rgb(213, 219, 228)
GREEN = "#2e9e4f"
AMBER = "#e39b16"
RED = "#d23f3a"
BLUE = "#2f7fd1"


def svg(width, height, body, view="0 0 24 24"):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" '
            f'width="{width}" height="{height}" viewBox="{view}">\n{body}\n</svg>\n')


def stroke(color, w=2.0):
    return (f'fill="none" stroke="{color}" stroke-width="{w}" '
            f'stroke-linecap="round" stroke-linejoin="round"')


# ---------------------------------------------------------------- glyphs
# Each glyph takes the line colour and returns SVG elements on the 24 grid.

def g_information(c):
    s = stroke(c)
    return (f'<circle cx="12" cy="12" r="9" {s}/>'
            f'<path d="M12 11v6" {s}/><circle cx="12" cy="7.6" r="1.2" fill="{c}"/>')


def g_help(c):
    s = stroke(c)
    return (f'<circle cx="12" cy="12" r="9" {s}/>'
            f'<path d="M9.3 9.4a2.8 2.8 0 0 1 5.4 .9c0 1.9-2.7 2.4-2.7 4.1" {s}/>'
            f'<circle cx="12" cy="17.3" r="1.2" fill="{c}"/>')


def g_satellite(c):
    # Body with two solar panels and a dish sending down.
    s = stroke(c)
    return (f'<rect x="9" y="5" width="6" height="7" rx="1" {s}/>'
            f'<rect x="1.5" y="6" width="5" height="5" {s}/><rect x="17.5" y="6" width="5" height="5" {s}/>'
            f'<path d="M6.5 8.5H9M15 8.5h2.5M12 12v2.5" {s}/>'
            f'<path d="M8 17.5a5 5 0 0 0 8 0M5.5 20.5a9 9 0 0 0 13 0" {s}/>')


def g_connectors(c):
    s = stroke(c)
    return (f'<path d="M9 3v5M15 3v5" {s}/>'
            f'<path d="M6 8h12v4a6 6 0 0 1-12 0z" {s}/>'
            f'<path d="M12 18v4" {s}/>')


def sim_card(c, inner=""):
    s = stroke(c)
    return (f'<path d="M6 2.5h8.5l4.5 4.5v14.5h-13z" {s}/>' + inner)


def g_sim(c):
    s = stroke(c, 1.6)
    return sim_card(c, f'<rect x="8.8" y="10" width="7.4" height="8" rx="1" {s}/>'
                       f'<path d="M8.8 14h7.4M12.5 10v8" {s}/>')


def sim_digit(digit):
    def g(c):
        return sim_card(c, f'<text x="12.5" y="18.5" font-family="PT Sans, sans-serif" '
                           f'font-weight="bold" font-size="11" text-anchor="middle" '
                           f'fill="{c}">{digit}</text>')
    return g


def server_stack(c, w=2.0):
    s = stroke(c, w)
    return (f'<rect x="3" y="3.5" width="18" height="7" rx="1.5" {s}/>'
            f'<rect x="3" y="13.5" width="18" height="7" rx="1.5" {s}/>'
            f'<circle cx="7" cy="7" r="1.1" fill="{c}"/><circle cx="7" cy="17" r="1.1" fill="{c}"/>'
            f'<path d="M11 7h6M11 17h6" {s}/>')


def g_server(c):
    return server_stack(c)


def g_interface(c):
    s = stroke(c)
    return (f'<path d="M2.5 7h19l-2.2 10H4.7z" {s}/>'
            f'<circle cx="7.5" cy="10.5" r="1" fill="{c}"/><circle cx="12" cy="10.5" r="1" fill="{c}"/>'
            f'<circle cx="16.5" cy="10.5" r="1" fill="{c}"/><circle cx="9.7" cy="14" r="1" fill="{c}"/>'
            f'<circle cx="14.3" cy="14" r="1" fill="{c}"/>')


def g_dut(c):
    # A tank with a fuel level probe reaching into the liquid.
    s = stroke(c)
    return (f'<path d="M3.5 13.5c2-1.3 3.5-1.3 5.5 0s3.5 1.3 6 0 4-1.3 5.5 0V19a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2z" '
            f'fill="{c}" fill-opacity="0.35" stroke="none"/>'
            f'<rect x="3.5" y="6" width="17" height="15" rx="2" {s}/>'
            f'<path d="M12 2.5v15.5M9.5 2.5h5" {s}/>')


def g_tarirovka(c):
    s = stroke(c)
    return (f'<path d="M5 3h14M6.5 3v16a2 2 0 0 0 2 2h7a2 2 0 0 0 2-2V3" {s}/>'
            f'<path d="M6.5 8h4M6.5 12h6M6.5 16h4" {s}/>')


def g_rfid(c):
    s = stroke(c)
    return (f'<rect x="2.5" y="8" width="13" height="13" rx="2" {s}/>'
            f'<circle cx="9" cy="14.5" r="2.2" {s}/>'
            f'<path d="M15 2.8a6.5 6.5 0 0 1 6.2 6.2M15 6.2a3.2 3.2 0 0 1 2.8 2.8" {s}/>')


def g_voice(c):
    s = stroke(c)
    return (f'<rect x="9" y="2.5" width="6" height="11" rx="3" {s}/>'
            f'<path d="M5.5 11a6.5 6.5 0 0 0 13 0M12 17.5v4M8.5 21.5h7" {s}/>')


def g_phonebook(c):
    s = stroke(c)
    return (f'<rect x="5" y="2.5" width="15" height="19" rx="2" {s}/>'
            f'<path d="M3 7h3.5M3 12h3.5M3 17h3.5" {s}/>'
            f'<circle cx="12.5" cy="10" r="2.5" {s}/>'
            f'<path d="M8.5 17a4 4 0 0 1 8 0" {s}/>')


def gear_path(cx, cy, r_out, r_in, teeth):
    pts = []
    for i in range(teeth * 2):
        a0 = math.pi * i / teeth
        r = r_out if i % 2 == 0 else r_in
        half = math.pi / teeth * 0.42
        pts.append((cx + r * math.cos(a0 - half), cy + r * math.sin(a0 - half)))
        pts.append((cx + r * math.cos(a0 + half), cy + r * math.sin(a0 + half)))
    return "M" + " L".join(f"{x:.2f} {y:.2f}" for x, y in pts) + "Z"


def g_settings(c):
    s = stroke(c)
    return (f'<path d="{gear_path(12, 12, 10, 7.4, 8)}" {s}/>'
            f'<circle cx="12" cy="12" r="3" {s}/>')


def g_console(c):
    s = stroke(c)
    return (f'<rect x="2.5" y="4" width="19" height="16" rx="2" {s}/>'
            f'<path d="M6.5 9l3 3-3 3M12 15.5h5" {s}/>')


def g_filesistem(c):
    s = stroke(c)
    return (f'<path d="M2.5 6.5a1.5 1.5 0 0 1 1.5-1.5h5l2 2.5h9a1.5 1.5 0 0 1 1.5 1.5v9.5a1.5 1.5 0 0 1-1.5 1.5H4a1.5 1.5 0 0 1-1.5-1.5z" {s}/>')


def g_close(c):
    s = stroke(c)
    return f'<path d="M6 6l12 12M18 6L6 18" {s}/>'


def g_uncollapse(c):
    s = stroke(c)
    return f'<path d="M6 17h12" {s}/>'


def g_calculator(c):
    s = stroke(c)
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="1.15" fill="{c}"/>'
                   for y in (12, 15.5, 19) for x in (8.5, 12, 15.5))
    return (f'<rect x="4.5" y="2.5" width="15" height="19" rx="2" {s}/>'
            f'<rect x="7.5" y="5.5" width="9" height="3" {stroke(c, 1.5)}/>' + dots)


def g_updates(c):
    s = stroke(c)
    return (f'<path d="M7 18.5H6a4 4 0 0 1-.6-8 6 6 0 0 1 11.5-1.5A4.3 4.3 0 0 1 18 18.5h-1" {s}/>'
            f'<path d="M12 11v10M9 18l3 3 3-3" {s}/>')


def g_refresh(c):
    s = stroke(c)
    return (f'<path d="M19.5 12a7.5 7.5 0 1 1-2.2-5.3" {s}/>'
            f'<path d="M18 2.8v4.4h-4.4" {s}/>')


def chip(c, x=7, y=3, w=10, h=10):
    s = stroke(c)
    pins = ""
    for i in range(3):
        py = y + 2.5 + i * 2.5
        pins += f'<path d="M{x - 2.2} {py}h2.2M{x + w} {py}h2.2" {s}/>'
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="1.2" {s}/>' + pins


def g_terminal_read(c):
    # Data leaves the tracker: arrow out of the chip, into the tray below.
    s = stroke(c)
    return (chip(c, 7, 2, 10, 9) +
            f'<path d="M12 8v9M8.5 13.5L12 17l3.5-3.5" {s}/>'
            f'<path d="M4 17v3.5h16V17" {s}/>')


def g_terminal_write(c):
    # Data goes into the tracker: arrow up into the chip.
    s = stroke(c)
    return (chip(c, 7, 2, 10, 9) +
            f'<path d="M12 21V12M8.5 15.5L12 12l3.5 3.5" {s}/>'
            f'<path d="M4 17v3.5h4M20 17v3.5h-4" {s}/>')


def g_save(c):
    s = stroke(c)
    return (f'<path d="M4 4.5A1.5 1.5 0 0 1 5.5 3h11l3.5 3.5v12A1.5 1.5 0 0 1 18.5 20h-13A1.5 1.5 0 0 1 4 18.5z" {s}/>'
            f'<path d="M8 3v5h7V3" {s}/><rect x="7.5" y="12.5" width="9" height="7.5" {s}/>')


def g_open(c):
    s = stroke(c)
    return (f'<path d="M3 18.5V6a1.5 1.5 0 0 1 1.5-1.5H9l2 2.5h6.5A1.5 1.5 0 0 1 19 8.5V10" {s}/>'
            f'<path d="M3 18.5L6 10.5h15.5l-3 8z" {s}/>')


def g_remoteconfig(c):
    s = stroke(c)
    return (f'<circle cx="12" cy="12" r="9" {s}/>'
            f'<path d="M3 12h18M12 3c-3 3.2-3 14.8 0 18M12 3c3 3.2 3 14.8 0 18" {s}/>'
            f'<path d="M4.5 7.5h15M4.5 16.5h15" {stroke(c, 1.4)}/>')


def g_update_firmware(c):
    s = stroke(c)
    return (chip(c, 5, 5, 14, 14) +
            f'<path d="M12 16V9M9 11.5L12 8.5l3 3" {s}/>')


def g_clean_memory(c):
    s = stroke(c)
    return (f'<ellipse cx="11" cy="5.5" rx="7" ry="2.5" {s}/>'
            f'<path d="M4 5.5v12c0 1.4 3.1 2.5 7 2.5M18 5.5v6" {s}/>'
            f'<path d="M4 11.5c0 1.4 3.1 2.5 7 2.5" {s}/>'
            f'<path d="M15 15l6 6M21 15l-6 6" {s}/>')


def g_restart(c):
    s = stroke(c)
    return (f'<path d="M7.8 5.8a8 8 0 1 0 8.4 0" {s}/>'
            f'<path d="M12 2.5v8" {s}/>')


def g_attention(c):
    s = stroke(c)
    return (f'<path d="M12 3L2.5 20h19z" {s}/>'
            f'<path d="M12 9.5v5" {s}/><circle cx="12" cy="17.3" r="1.2" fill="{c}"/>')


def g_new(c):
    s = stroke(c, 2.6)
    return f'<path d="M12 5v14M5 12h14" {s}/>'


def g_edit(c):
    s = stroke(c)
    return (f'<path d="M15.5 4.5l4 4L9 19l-5 1 1-5z" {s}/>'
            f'<path d="M13 7l4 4" {s}/>')


def g_del(c):
    s = stroke(c)
    return (f'<path d="M4 6.5h16M9.5 6.5V4h5v2.5" {s}/>'
            f'<path d="M6 6.5l1 14h10l1-14" {s}/><path d="M10 10.5v6.5M14 10.5v6.5" {s}/>')


def g_drop_arrow(c):
    return f'<path d="M5 7l7 7 7-7" {stroke(c, 2.4)}/>'


def g_dir_up(c):
    s = stroke(c)
    return (g_filesistem(c) + f'<path d="M12 17v-7M9 12.5l3-3 3 3" {s}/>')


# Status glyphs with a coloured badge -------------------------------------

def badge(color, inner, cx=18, cy=18, r=5.2):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{color}" stroke="#ffffff" stroke-width="1.2"/>'
            + inner)


def badge_text(color, text, cx=18, cy=18):
    return badge(color, f'<text x="{cx}" y="{cy + 2.7}" font-family="PT Sans, sans-serif" '
                        f'font-weight="bold" font-size="7.5" text-anchor="middle" fill="#ffffff">{text}</text>',
                 cx, cy)


def badge_cross(color, cx=18, cy=18):
    s = stroke("#ffffff", 1.6)
    return badge(color, f'<path d="M{cx - 2} {cy - 2}l4 4M{cx + 2} {cy - 2}l-4 4" {s}/>', cx, cy)


def badge_check(color, cx=18, cy=18):
    s = stroke("#ffffff", 1.6)
    return badge(color, f'<path d="M{cx - 2.4} {cy}l1.7 1.8 3.2-3.4" {s}/>', cx, cy)


def badge_arrow(color, up, cx=18, cy=18):
    s = stroke("#ffffff", 1.6)
    d = (f'M{cx} {cy + 2.6}v-5.2M{cx - 2.2} {cy - 0.4}l2.2-2.2 2.2 2.2' if up
         else f'M{cx} {cy - 2.6}v5.2M{cx - 2.2} {cy + 0.4}l2.2 2.2 2.2-2.2')
    return badge(color, f'<path d="{d}" {s}/>', cx, cy)


def bolt(c):
    return f'<path d="M13 2L5 13.5h6L9.5 22 18 10h-6z" {stroke(c, 1.8)}/>'


def power(state):
    def g(c):
        if state == "low":
            return bolt(c) + badge_arrow(RED, False)
        if state == "high":
            return bolt(c) + badge_arrow(RED, True)
        return bolt(c) + badge_check(GREEN)
    return g


def battery(level):
    def g(c):
        s = stroke(c)
        body = (f'<rect x="2.5" y="7" width="17" height="10" rx="1.8" {s}/>'
                f'<path d="M21.5 10.5v3" {s}/>')
        if level == "full":
            return body + "".join(f'<rect x="{5 + i * 4}" y="9.5" width="2.8" height="5" fill="{GREEN}"/>'
                                  for i in range(3))
        return body + f'<rect x="5" y="9.5" width="2.8" height="5" fill="{RED}"/>'
    return g


def house(c):
    s = stroke(c)
    return (f'<path d="M3 11.5L12 4l9 7.5" {s}/>'
            f'<path d="M5.5 10v10h13V10" {s}/><path d="M10 20v-5h4v5" {s}/>')


def network_home(c):
    return house(c)


def network_guest(c):
    # Roaming: the home network's house with an "R" badge.
    return house(c) + badge_text(AMBER, "R")


def server_status(num, state):
    def g(c):
        line = MUTED if state == "noactive" else c
        body = server_stack(line)
        if state == "error":
            return body + badge_text(RED, num)
        if state == "noactive":
            return body + badge_text(MUTED, num)
        return body + badge_text(GREEN, num)
    return g


def server_config(active):
    def g(c):
        line = c if active else MUTED
        return server_stack(line) + badge(GREEN if active else MUTED,
                                          f'<path d="{gear_path(18, 18, 3.3, 2.3, 6)}" fill="#ffffff"/>'
                                          f'<circle cx="18" cy="18" r="1" fill="{GREEN if active else MUTED}"/>')
    return g


def server_update(active):
    def g(c):
        line = c if active else MUTED
        return server_stack(line) + badge_arrow(GREEN if active else MUTED, False)
    return g


def pin(c):
    s = stroke(c)
    return (f'<path d="M12 21.5s-7-6.5-7-12a7 7 0 0 1 14 0c0 5.5-7 12-7 12z" {s}/>'
            f'<circle cx="12" cy="9.5" r="2.5" {s}/>')


def route(state):
    def g(c):
        if state == "valid":
            return pin(c) + badge_check(GREEN)
        if state == "static":
            return pin(c) + badge_text(ACCENT, "P")
        return pin(MUTED) + badge_cross(RED)
    return g


def antenna(c):
    s = stroke(c)
    return (f'<path d="M10 21l2-11 2 11M10.8 16.5h2.4" {s}/><circle cx="12" cy="8" r="1.5" fill="{c}"/>'
            f'<path d="M8 4.8a4.5 4.5 0 0 0 0 6.4M16 4.8a4.5 4.5 0 0 1 0 6.4" {s}/>'
            f'<path d="M5.2 2.5a8 8 0 0 0 0 11M18.8 2.5a8 8 0 0 1 0 11" {s}/>')


def preset(glyph, color, letter):
    # Catalogue presets: the kind of preset in dark lines, its own colour in the badge.
    def g(c):
        return glyph(c) + badge_text(color, letter)
    return g


# ---------------------------------------------------------------- pictures

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def icon(name, glyph, size, color):
    write(os.path.join(SVG_DIR, name + ".svg"), svg(size, size, glyph(color)))


def pair(name, glyph, size, dark_suffix="", light_suffix="_light"):
    icon(name + dark_suffix, glyph, size, DARK)
    icon(name + light_suffix, glyph, size, LIGHT)


def signal_bars(level):
    # level: 0..4 bars lit, None for no network.
    body = ""
    for i in range(4):
        h = 4 + i * 3
        x = 3 + i * 5
        lit = level is not None and i < level
        color = DARK if lit else "#aab2bd"
        body += f'<rect x="{x}" y="{18 - h}" width="3.4" height="{h}" rx="0.6" fill="{color}"/>'
    if level is None:
        body += f'<path d="M15 2.5l6 6M21 2.5l-6 6" {stroke(RED, 1.8)}/>'
    return svg(22, 16, body, "0 0 24 18")


def dot(color, size, view=16, r=5.5):
    c = view / 2
    return svg(size, size, f'<circle cx="{c}" cy="{c}" r="{r}" fill="{color}"/>', f"0 0 {view} {view}")


def bubble_large(color):
    return svg(40, 40, f'<circle cx="20" cy="20" r="15" fill="{color}"/>'
                       f'<circle cx="20" cy="20" r="18" fill="none" stroke="{color}" stroke-opacity="0.35" stroke-width="3"/>'
                       f'<ellipse cx="15" cy="14" rx="5" ry="3.2" fill="#ffffff" fill-opacity="0.35"/>',
               "0 0 40 40")


def checkbox(kind):
    if kind == "unchecked":
        body = f'<rect x="1.5" y="1.5" width="13" height="13" rx="2" fill="#ffffff" stroke="{BORDER}" stroke-width="1"/>'
    elif kind == "checked":
        body = (f'<rect x="1.5" y="1.5" width="13" height="13" rx="2" fill="{ACCENT}" stroke="{ACCENT}" stroke-width="1"/>'
                f'<path d="M4.5 8.2l2.4 2.4 4.6-5" {stroke("#ffffff", 1.8)}/>')
    else:
        body = f'<rect x="1.5" y="1.5" width="13" height="13" rx="2" fill="{PANEL}" stroke="#b3b9c3" stroke-width="1"/>'
    return svg(16, 16, body, "0 0 16 16")


def logo_lable():
    # The mark: a tracker position pin inside an orbit, white on the accent colour.
    s = stroke("#ffffff", 2.2)
    body = (f'<ellipse cx="24" cy="22" rx="17" ry="7" transform="rotate(-18 24 22)" {stroke("#ffffff", 1.6)} stroke-opacity="0.75"/>'
            f'<path d="M24 33s-8-7.5-8-14a8 8 0 0 1 16 0c0 6.5-8 14-8 14z" fill="{ACCENT}" stroke="#ffffff" stroke-width="2.2" stroke-linejoin="round"/>'
            f'<circle cx="24" cy="19" r="3" {s}/>')
    return svg(48, 40, body, "0 0 48 40")


def logo_text():
    body = (f'<text x="14" y="26" font-family="PT Sans, sans-serif" font-weight="bold" font-size="20" '
            f'letter-spacing="2" fill="#ffffff">ORVO</text>'
            f'<text x="82" y="26" font-family="PT Sans, sans-serif" font-size="14" fill="#9fc3da">5XX</text>'
            f'<rect x="118" y="13" width="1" height="16" fill="#5d7c92"/>'
            f'<text x="126" y="25" font-family="PT Sans, sans-serif" font-size="10.5" fill="#c9d6e0">config</text>')
    return svg(200, 40, body, "0 0 200 40")


def flag_russia():
    return svg(24, 16, '<rect width="24" height="16" fill="#ffffff"/>'
                       '<rect y="5.33" width="24" height="5.34" fill="#0039a6"/>'
                       '<rect y="10.67" width="24" height="5.33" fill="#d52b1e"/>'
                       '<rect x="0.25" y="0.25" width="23.5" height="15.5" fill="none" stroke="#9da5b2" stroke-width="0.5"/>',
               "0 0 24 16")


def flag_usa():
    stripes = "".join(f'<rect y="{i * 16 / 13:.3f}" width="24" height="{16 / 13:.3f}" fill="#b22234"/>'
                      for i in range(0, 13, 2))
    stars = "".join(f'<circle cx="{1.2 + x * 1.9:.2f}" cy="{1.1 + y * 1.7:.2f}" r="0.45" fill="#ffffff"/>'
                    for y in range(5) for x in range(5))
    return svg(24, 16, '<rect width="24" height="16" fill="#ffffff"/>' + stripes +
               f'<rect width="10" height="{16 * 7 / 13:.3f}" fill="#3c3b6e"/>' + stars, "0 0 24 16")


# CAN-LOG flag lamps: label, short caption, lamp colour when lit.
CAN_FLAGS = [
    # security system and body
    ("can6_0", "IGN", GREEN), ("can6_1", "ALRM", RED), ("can6_2", "LOCK", GREEN),
    ("can6_3", "KEY", GREEN), ("can6_4", "DYN", GREEN), ("can6_5", "DR·P", AMBER),
    ("can6_6", "DR·R", AMBER), ("can6_8", "DR·D", AMBER), ("can6_9", "DR·PS", AMBER),
    ("can6_10", "TRNK", AMBER), ("can6_11", "HOOD", AMBER), ("can6_12", "(P)", RED),
    ("can6_13", "BRK", AMBER), ("can6_14", "ENG", GREEN), ("can6_15", "WEB", AMBER),
    ("can6_16_1", "E·LK", BLUE), ("can6_16_2", "E·UL", BLUE), ("can6_16_3", "E·TR", BLUE),
    ("can6_16_4", "E·RA", BLUE), ("can6_16_7", "SLP", BLUE),
    # dashboard lamps
    ("can7_0", "STOP", RED), ("can7_1", "OIL", RED), ("can7_2", "TEMP", RED),
    ("can7_3", "PBRK", RED), ("can7_4", "BAT", RED), ("can7_5", "SRS", RED),
    ("can7_8", "CHK", AMBER), ("can7_9", "LAMP", AMBER), ("can7_10", "TYRE", AMBER),
    ("can7_11", "PADS", AMBER), ("can7_12", "!", AMBER), ("can7_13", "ABS", AMBER),
    ("can7_14", "FUEL", AMBER), ("can7_15", "SERV", AMBER), ("can7_16", "ESP", AMBER),
    ("can7_17", "GLOW", AMBER), ("can7_18", "FAP", AMBER), ("can7_19", "EPR", AMBER),
    ("can7_20", "POS", GREEN), ("can7_21", "LOW", GREEN), ("can7_22", "HIGH", BLUE),
    ("can7_24", "RDY", GREEN), ("can7_25", "CRZ", GREEN), ("can7_26", "RT·A", GREEN),
    ("can7_27", "RT·M", GREEN), ("can7_28", "A/C", BLUE), ("can7_30", "BLT·P", RED),
    ("can7_31", "BLT·D", RED),
    # agricultural and special machinery
    ("can17_0", "DRUM", GREEN), ("can17_1", "PIPE", GREEN), ("can17_2", "FH1", GREEN),
    ("can17_3", "PTO·R", GREEN), ("can17_8", "GAP", RED), ("can17_9", "HOP", AMBER),
    ("can17_10", "100%", AMBER), ("can17_11", "70%", GREEN), ("can17_12", "FLT·H", AMBER),
    ("can17_13", "HYD·P", RED), ("can17_14", "HYD·L", AMBER), ("can17_15", "FLT·B", AMBER),
    ("can17_16", "FLT·O", AMBER), ("can17_17", "FLT·F", AMBER), ("can17_18", "FLT·A", AMBER),
    ("can17_19", "T·HC", RED), ("can17_20", "T·HS", RED), ("can17_21", "OIL", RED),
    ("can17_22", "COOL", RED), ("can17_23", "OVF", AMBER), ("can17_24", "AUG", AMBER),
    ("can17_25", "OPR!", RED), ("can17_26", "STRW", RED), ("can17_27", "H2O", AMBER),
    ("can17_28", "FAN", AMBER), ("can17_29", "RPM", AMBER), ("can17_33", "WAT", AMBER),
    ("can17_34", "RH1", GREEN), ("can17_35", "AUX", GREEN),
    ("can17_36", "RJ>", GREEN), ("can17_37", "RJ<", GREEN), ("can17_38", "RJ^", GREEN),
    ("can17_39", "RJv", GREEN), ("can17_40", "BRSH", GREEN), ("can17_41", "WTR", GREEN),
    ("can17_42", "VAC", GREEN), ("can17_43", "UNLD", GREEN), ("can17_44", "HPW", GREEN),
    ("can17_45", "SALT", GREEN), ("can17_46", "SLT·L", AMBER), ("can17_48", "FH2", GREEN),
    ("can17_49", "FH3", GREEN), ("can17_50", "FH4", GREEN), ("can17_51", "RH2", GREEN),
    ("can17_52", "RH3", GREEN), ("can17_53", "RH4", GREEN), ("can17_54", "3P·F", GREEN),
    ("can17_55", "3P·R", GREEN), ("can17_56", "LJ>", GREEN), ("can17_57", "LJ<", GREEN),
    ("can17_58", "LJ^", GREEN), ("can17_59", "LJv", GREEN), ("can17_60", "PTO·F", GREEN),
    ("can17_61", "PUMP", GREEN), ("can17_62", "BCN", AMBER),
]

ARROWS = {">": "M0 -3l3 3-3 3", "<": "M0 -3l-3 3 3 3", "^": "M-3 1.5l3-3 3 3", "v": "M-3 -1.5l3 3 3-3"}


def can_lamp(caption, color, lit):
    fill = color if lit else "#c1c8d3"
    ink = "#ffffff" if lit else "#6f7780"
    edge = color if lit else "#a2adbc"
    body = f'<rect x="1.5" y="1.5" width="37" height="37" rx="7" fill="{fill}" stroke="{edge}" stroke-width="1"/>'
    if lit:
        body += '<rect x="4" y="4" width="32" height="12" rx="5" fill="#ffffff" fill-opacity="0.18"/>'
    arrow = caption[-1] if caption[-1] in ARROWS and len(caption) == 3 and caption[1] == "J" else None
    text = caption[:-1] if arrow else caption
    size = 13 if len(text) <= 3 else (11.5 if len(text) == 4 else 10)
    x = 16 if arrow else 20
    body += (f'<text x="{x}" y="{20 + size * 0.36:.1f}" font-family="PT Sans, sans-serif" font-weight="bold" '
             f'font-size="{size}" text-anchor="middle" fill="{ink}">{text}</text>')
    if arrow:
        body += f'<path transform="translate(30 20)" d="{ARROWS[arrow]}" {stroke(ink, 2)}/>'
    return svg(40, 40, body, "0 0 40 40")


def rasterise(svg_text, out_png, width, height):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write(svg_text)
        tmp = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", out_png, tmp], check=True)
    finally:
        os.unlink(tmp)


def main():
    if not shutil.which("rsvg-convert"):
        sys.exit("rsvg-convert is missing (Debian package librsvg2-bin, see scripts/install-deps.sh)")
    if os.path.isdir(SVG_DIR):
        shutil.rmtree(SVG_DIR)
    if os.path.isdir(CAN_DIR):
        shutil.rmtree(CAN_DIR)
    os.makedirs(CAN_DIR)
    os.makedirs(FLAG_DIR, exist_ok=True)

    # Navigation rows (dark at rest, light when selected), 16 by 16.
    for name, glyph in [("information", g_information), ("satellite", g_satellite),
                        ("connectors", g_connectors), ("sim", g_sim), ("server", g_server),
                        ("interface", g_interface), ("dut", g_dut), ("rfid", g_rfid),
                        ("voice", g_voice), ("phonebook", g_phonebook), ("settings", g_settings),
                        ("console", g_console), ("filesistem", g_filesistem)]:
        pair(name, glyph, 16)
    icon("tarirovka", g_tarirovka, 16, DARK)

    # Title bar.
    icon("close", g_close, 16, DARK)
    icon("uncollapse", g_uncollapse, 16, DARK)

    # Tool column: small buttons 16, large buttons 24 (white when hovered on the accent).
    for name, glyph in [("calculator", g_calculator), ("updates", g_updates), ("help", g_help)]:
        pair(name, glyph, 16)
    for name, glyph in [("refresh", g_refresh), ("terminal_write", g_terminal_write),
                        ("terminal_read", g_terminal_read), ("save", g_save), ("open", g_open),
                        ("remoteconfig", g_remoteconfig)]:
        pair(name, glyph, 24)

    # Top panel buttons, 24 by 24.
    for name, glyph in [("update_firmware", g_update_firmware), ("clean_memory", g_clean_memory),
                        ("restart", g_restart)]:
        pair(name, glyph, 24, "_dark", "_light")

    # Top panel status icons, 26 by 26 on 38 by 38 labels.
    status = {
        "power_low": power("low"), "power_high": power("high"), "power_norma": power("norma"),
        "battery_full": battery("full"), "battery_low": battery("low"),
        "sim0": sim_digit("0"), "sim1": sim_digit("1"),
        "network_home": network_home, "network_guest": network_guest,
        "server_config": server_config(True), "server_config_noactive": server_config(False),
        "server_update": server_update(True), "server_update_noactive": server_update(False),
        "route valid": route("valid"), "route no valid": route("novalid"), "route static": route("static"),
    }
    for num, name in (("1", "main"), ("2", "alt"), ("3", "third")):
        status[f"server_{name}"] = server_status(num, "ok")
        status[f"server_{name}_error"] = server_status(num, "error")
        status[f"server_{name}_noactive"] = server_status(num, "noactive")
    for name, glyph in status.items():
        icon(name, glyph, 26, DARK)

    # GSM signal strength in the status strip.
    write(os.path.join(SVG_DIR, "network_dead.svg"), signal_bars(None))
    write(os.path.join(SVG_DIR, "network_0.svg"), signal_bars(1))
    write(os.path.join(SVG_DIR, "network_1.svg"), signal_bars(2))
    write(os.path.join(SVG_DIR, "network_2.svg"), signal_bars(3))
    write(os.path.join(SVG_DIR, "network.svg"), signal_bars(4))

    # Global device state in the bottom bar.
    for name, color in (("gray", MUTED), ("green", GREEN), ("yellow", AMBER), ("red", RED)):
        write(os.path.join(SVG_DIR, name + ".svg"), dot(color, 16))

    # Bubbles: calibration steps in the navigation list, sensor signal, calibration state.
    for name, color in (("black_booble", DARK), ("grey_booble", "#a2adbc"),
                        ("green_booble", GREEN), ("red_booble", RED)):
        write(os.path.join(SVG_DIR, name + ".svg"), dot(color, 16, 16, 4.5))
    for name, color in (("blue_booble_large", BLUE), ("green_booble_large", GREEN),
                        ("red_booble_large", RED)):
        write(os.path.join(SVG_DIR, name + ".svg"), bubble_large(color))

    # Check boxes and the combo box arrow.
    write(os.path.join(SVG_DIR, "chekbox_light.svg"), checkbox("unchecked"))
    write(os.path.join(SVG_DIR, "chekbox_light_check.svg"), checkbox("checked"))
    write(os.path.join(SVG_DIR, "chekbox_light_noactive.svg"), checkbox("disabled"))
    write(os.path.join(SVG_DIR, "drop_arrow.svg"), svg(16, 12, g_drop_arrow(DARK), "0 2 24 18"))

    # Page pictures: the warning sign (dark), list buttons (white on dark buttons).
    icon("attention", g_attention, 24, DARK)
    for name, glyph in (("new", g_new), ("edit", g_edit), ("del", g_del)):
        icon(name, glyph, 16, LIGHT)

    # Logo.
    write(os.path.join(SVG_DIR, "logo_lable.svg"), logo_lable())
    write(os.path.join(SVG_DIR, "logo_text.svg"), logo_text())

    # Server and mobile operator presets of the device catalogue (combo box icons).
    if os.path.isdir(PRESET_DIR):
        shutil.rmtree(PRESET_DIR)
    for name, glyph in (("server_orvo", preset(server_stack, ACCENT, "O")),
                        ("server_demo", preset(server_stack, AMBER, "D")),
                        ("server_local", preset(server_stack, GREEN, "L")),
                        ("operator_alpha", preset(antenna, RED, "A")),
                        ("operator_beta", preset(antenna, BLUE, "B")),
                        ("operator_gamma", preset(antenna, GREEN, "G")),
                        ("operator_orvo", preset(antenna, ACCENT, "O"))):
        write(os.path.join(PRESET_DIR, name + ".svg"), svg(16, 16, glyph(DARK)))

    # PNG pictures.
    rasterise(flag_russia(), os.path.join(FLAG_DIR, "Russia.png"), 24, 16)
    rasterise(flag_usa(), os.path.join(FLAG_DIR, "United-States.png"), 24, 16)
    rasterise(svg(16, 16, g_dir_up(DARK)), os.path.join(RES, "pict", "dir_up.png"), 16, 16)
    for label, caption, color in CAN_FLAGS:
        rasterise(can_lamp(caption, color, True), os.path.join(CAN_DIR, label + "_on.png"), 40, 40)
        rasterise(can_lamp(caption, color, False), os.path.join(CAN_DIR, label + "_off.png"), 40, 40)

    write_qrc()


def write_qrc():
    files = []
    for folder in ("pict", "icons", "font"):
        for dirpath, _, names in os.walk(os.path.join(RES, folder)):
            for n in names:
                if n.endswith((".svg", ".png", ".ttf")):
                    files.append(os.path.relpath(os.path.join(dirpath, n), RES))
    files.sort()
    pict = [f for f in files if not f.startswith("font/")]
    fonts = [f for f in files if f.startswith("font/")]
    lines = ["<!DOCTYPE RCC>", "<!-- Written by scripts/make-pictures.py; the paths are the program's resource paths. -->",
             "<RCC>", '    <qresource prefix="/">']
    lines += [f"        <file>{f}</file>" for f in pict]
    lines += ["    </qresource>", '    <qresource prefix="/font">']
    lines += [f"        <file>{f}</file>" for f in fonts]
    lines += ["    </qresource>", "</RCC>", ""]
    write(os.path.join(RES, "resources.qrc"), "\n".join(lines))


if __name__ == "__main__":
    main()

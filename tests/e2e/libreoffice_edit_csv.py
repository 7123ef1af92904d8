#!/usr/bin/python3
"""Opens a Shift-JIS (or, with --utf8, UTF-8) CSV file in LibreOffice Calc
(headless), sets cells as a user would, and saves the sheet as a CSV file in
the same encoding.

usage: libreoffice_edit_csv.py [--utf8] IN.csv OUT.csv [CELL=TEXT ...]

LibreOffice is started once, with a fresh user profile, and ended afterwards.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue

CSV_FILTER = "Text - txt - csv (StarCalc)"
# Character sets by LibreOffice's numbers (a wrong name falls back silently).
SHIFT_JIS = 60  # Windows-932
UTF8 = 76
# Comma, double quote, the character set, from line 1, every column as text.
IMPORT_OPTIONS = "44,34,%d,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2/8/2,0,true,false,true,false,false,,false"
EXPORT_OPTIONS = "44,34,%d,1,,0,false,true,true,false,false"


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.time() + 90
    while True:
        try:
            return resolver.resolve(
                "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:
            if time.time() > deadline:
                raise
            time.sleep(0.3)


def main():
    arguments = sys.argv[1:]
    charset = SHIFT_JIS
    if arguments and arguments[0] == "--utf8":
        charset = UTF8
        arguments = arguments[1:]
    source, target, *edits = arguments
    profile = tempfile.mkdtemp(prefix="tovalune-lo-")
    pipe = "tovalune_lo_%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo",
         "--nodefault", "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
         "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        context = connect(pipe)
        desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)
        document = desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(os.path.abspath(source)), "_blank", 0,
            (prop("FilterName", CSV_FILTER), prop("FilterOptions", IMPORT_OPTIONS % charset),
             prop("Hidden", True)))
        sheet = document.Sheets.getByIndex(0)
        for edit in edits:
            cell, text = edit.split("=", 1)
            sheet.getCellRangeByName(cell).setString(text)
        document.storeToURL(
            uno.systemPathToFileUrl(os.path.abspath(target)),
            (prop("FilterName", CSV_FILTER), prop("FilterOptions", EXPORT_OPTIONS % charset)))
        document.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge goes down with the office
    finally:
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()

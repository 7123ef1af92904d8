#!/usr/bin/python3
"""Opens a Shift-JIS CSV file in LibreOffice Calc (headless), sets cells as a
user would, and saves the sheet as a Shift-JIS CSV file.

usage: libreoffice_edit_csv.py IN.csv OUT.csv [CELL=TEXT ...]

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
# Comma, double quote, Windows-932, from line 1, every column as text.
IMPORT_OPTIONS = "44,34,60,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2/8/2,0,true,false,true,false,false,,false"
EXPORT_OPTIONS = "44,34,60,1,,0,false,true,true,false,false"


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
    source, target, *edits = sys.argv[1:]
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
            (prop("FilterName", CSV_FILTER), prop("FilterOptions", IMPORT_OPTIONS),
             prop("Hidden", True)))
        sheet = document.Sheets.getByIndex(0)
        for edit in edits:
            cell, text = edit.split("=", 1)
            sheet.getCellRangeByName(cell).setString(text)
        document.storeToURL(
            uno.systemPathToFileUrl(os.path.abspath(target)),
            (prop("FilterName", CSV_FILTER), prop("FilterOptions", EXPORT_OPTIONS)))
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

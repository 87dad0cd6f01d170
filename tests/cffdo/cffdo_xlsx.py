#!/usr/bin/env python3
"""Independent workbook reader and writer for the correction-table tests (openpyxl).

Usage: cffdo_xlsx.py write PATH  (rows as a JSON array on stdin)
       cffdo_xlsx.py read PATH   (rows of the first sheet as a JSON array on stdout)
"""
import json
import sys

import openpyxl


def main():
    cmd, path = sys.argv[1], sys.argv[2]
    if cmd == "write":
        wb = openpyxl.Workbook()
        ws = wb.active
        for row in json.load(sys.stdin):
            ws.append(row)
        wb.save(path)
    elif cmd == "read":
        ws = openpyxl.load_workbook(path).worksheets[0]
        rows = [[c for c in r] for r in ws.iter_rows(values_only=True)]
        json.dump(rows, sys.stdout)
    else:
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())

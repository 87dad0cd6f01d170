<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CTvPmOpenLocal</name>
    <message>
        <source>无法打开</source>
        <translation>Cannot Open</translation>
    </message>
    <message>
        <source>没有找到能打开文件夹的程序。请手动打开：
%1</source>
        <translation>No program was found to open the folder. Please open it by hand:
%1</translation>
    </message>
    <message>
        <source>没有找到能打开此文件的程序。请手动打开：
%1</source>
        <translation>No program was found to open this file. Please open it by hand:
%1</translation>
    </message>
</context>
</TS>

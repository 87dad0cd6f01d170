<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CPMOfficeFile</name>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>文件不存在！</source>
        <translation>The file does not exist!</translation>
    </message>
    <message>
        <source>文件过大，无法打开：%1</source>
        <translation>The file is too large to open: %1</translation>
    </message>
    <message>
        <source>无法读取文件：%1</source>
        <translation>The file cannot be read: %1</translation>
    </message>
    <message>
        <source>无法创建文件夹：%1</source>
        <translation>The folder cannot be created: %1</translation>
    </message>
    <message>
        <source>文件保存失败：%1</source>
        <translation>Saving the file failed: %1</translation>
    </message>
</context>
<context>
    <name>CPMExcel</name>
    <message>
        <source>不支持的文件格式，请另存为 .xlsx 或 .csv 后再打开：%1</source>
        <translation>Unsupported file format. Save it as .xlsx or .csv and open it again: %1</translation>
    </message>
    <message>
        <source>旧版 .xls 工作簿只能读取，不能写入，请改用 .xlsx：%1</source>
        <translation>Legacy .xls workbooks can only be read, not written. Use .xlsx instead: %1</translation>
    </message>
    <message>
        <source>文件已损坏或不是有效的工作簿：%1</source>
        <translation>The file is damaged or is not a valid workbook: %1</translation>
    </message>
    <message>
        <source>文件包含本程序无法保留的内容（如图表、图片、批注），为避免丢失，不能以写入方式打开：%1</source>
        <translation>The file holds content this program cannot keep (such as charts, pictures or comments); to avoid losing it, it is not opened for writing: %1</translation>
    </message>
</context>
<context>
    <name>CPMWord</name>
    <message>
        <source>不支持的文件格式，请另存为 .docx 后再打开：%1</source>
        <translation>Unsupported file format. Save it as .docx and open it again: %1</translation>
    </message>
    <message>
        <source>文件已损坏或不是有效的文档：%1</source>
        <translation>The file is damaged or is not a valid document: %1</translation>
    </message>
    <message>
        <source>测试记录%1.doc</source>
        <translation>Test %1.doc</translation>
    </message>
    <message>
        <source>文件包含本程序无法保留的内容（如页眉、列表、批注），为避免丢失，不能以写入方式打开：%1</source>
        <translation>The file holds content this program cannot keep (such as headers, lists or comments); to avoid losing it, it is not opened for writing: %1</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CTvPmCorrTbl</name>
    <message>
        <source>增加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>文件导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>文件导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>频率(GHz)</source>
        <translation>Frequency (GHz)</translation>
    </message>
    <message>
        <source>偏置(dB)</source>
        <translation>Offset (dB)</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>该频率项已存在，无需添加！</source>
        <translation>This frequency is already in the table; it is not added again!</translation>
    </message>
    <message>
        <source>该频率项已存在，若想更改需选中该项更改！</source>
        <translation>This frequency is already in the table; select that entry to change it!</translation>
    </message>
    <message>
        <source>是否清空频响偏置表？</source>
        <translation>Clear the whole table?</translation>
    </message>
    <message>
        <source>导入的文件中数据存在重复的频率点！</source>
        <translation>The imported file holds duplicate frequency points!</translation>
    </message>
    <message>
        <source>表格数据导出完成！</source>
        <translation>The table has been exported!</translation>
    </message>
    <message>
        <source>表格数据导出失败！</source>
        <translation>Exporting the table failed!</translation>
    </message>
    <message>
        <source>选择Excel文件</source>
        <translation>Select Excel File</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Select File</translation>
    </message>
    <message>
        <source>导出Excel文件</source>
        <translation>Export Excel File</translation>
    </message>
    <message>
        <source>Excel file(*.xls *.xlsx)</source>
        <translation>Excel file (*.xls *.xlsx)</translation>
    </message>
    <message>
        <source>Excel file(*.xlsx)</source>
        <translation>Excel file (*.xlsx)</translation>
    </message>
    <message>
        <source>csv file(*.csv)</source>
        <translation>CSV file (*.csv)</translation>
    </message>
    <message>
        <source>读取失败（状态 %1）：表格未载入，表格为空时确定不会写入仪器。</source>
        <translation>Reading failed (status %1): the table was not loaded; OK writes nothing to the instrument while the table is empty.</translation>
    </message>
</context>
<context>
    <name>CTvPmCorrEdit</name>
    <message>
        <source>编辑项</source>
        <translation>Edit Item</translation>
    </message>
    <message>
        <source>频率:</source>
        <translation>Frequency:</translation>
    </message>
    <message>
        <source>偏置:</source>
        <translation>Offset:</translation>
    </message>
</context>
<context>
    <name>CTvPmFDOs</name>
    <message>
        <source>频响偏置表</source>
        <translation>FDO Table</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>频响偏置表名字</source>
        <translation>FDO Table Name</translation>
    </message>
    <message>
        <source>点数</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>使能状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>开</source>
        <translation>On</translation>
    </message>
    <message>
        <source>关</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>当前频响偏置表频率点数与偏置点数不一致，不可用！</source>
        <translation>The numbers of frequency and offset points of this table differ; it cannot be used!</translation>
    </message>
    <message>
        <source>当前频响偏置表名称无效，不可用！</source>
        <translation>The name of this table cannot be sent to the instrument; it cannot be used!</translation>
    </message>
</context>
<context>
    <name>CTvPmFDO</name>
    <message>
        <source>频响偏置表</source>
        <translation>FDO Table</translation>
    </message>
    <message>
        <source>FDO表使能</source>
        <translation>FDO Table On</translation>
    </message>
    <message>
        <source>频响偏置表名称：</source>
        <translation>FDO Table Name:</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>频响偏置表写入失败（状态 %1）！</source>
        <translation>Writing the FDO table failed (status %1)!</translation>
    </message>
</context>
<context>
    <name>CTvPmCF</name>
    <message>
        <source>校准因子列表</source>
        <translation>Cal Factor List</translation>
    </message>
    <message>
        <source>校准因子</source>
        <translation>Calibration Factor</translation>
    </message>
    <message>
        <source>数据写入中...</source>
        <translation>Writing data...</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>校准因子写入失败（状态 %1）！</source>
        <translation>Writing the calibration factors failed (status %1)!</translation>
    </message>
</context>
</TS>

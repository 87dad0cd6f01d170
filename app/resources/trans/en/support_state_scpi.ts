<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CTvPmSubState</name>
    <message>
        <source>已启用</source>
        <translation>Used</translation>
    </message>
    <message>
        <source>未启用</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>存储</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>调用</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>该状态表已存在，是否覆盖？</source>
        <translation>This state already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>没有找到已保存的状态！</source>
        <translation>No saved state found!</translation>
    </message>
</context>
<context>
    <name>CTvPmSaveRecall</name>
    <message>
        <source>存储调用窗口</source>
        <translation>Save and Recall</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>设备%1所有存储表已占用（仅支持5个存储表），请清空后重新存储！</source>
        <translation>All save tables of device %1 are occupied (only 5 tables are supported). Please clear one and save again!</translation>
    </message>
    <message>
        <source>存储配置中存在未连接设备:			
        %1</source>
        <translation>There are unconnected devices in storage:			
        %1</translation>
    </message>
    <message>
        <source>该状态表名称已存在，请重新命名！</source>
        <translation>A state of this name already exists; choose another name!</translation>
    </message>
    <message>
        <source>状态文件%1无法读取或已损坏，其中的状态未被调入。该文件保持原样，本次存储的状态不会写入该文件；请修复或移走该文件后重新打开本窗口。</source>
        <translation>The state file %1 cannot be read or is damaged; its states were not loaded. The file is kept as it is and states saved now are not written to it. Repair or move the file away, then open this window again.</translation>
    </message>
    <message>
        <source>状态文件%1无法读取或已损坏，其中的状态未被调入。该文件已原样改名保存为%2；存储表已重新开始，之后存储的状态照常写入%1。</source>
        <translation>The state file %1 cannot be read or is damaged; its states were not loaded. The file was kept unchanged under the name %2. The state tables start anew and states saved from now on are written to %1.</translation>
    </message>
</context>
<context>
    <name>CTvPmErrorList</name>
    <message>
        <source>错误列表</source>
        <translation>Error List</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>清除错误</source>
        <translation>Clear Errors</translation>
    </message>
</context>
<context>
    <name>CTvPmMonitor</name>
    <message>
        <source>程控命令录制显示窗口</source>
        <translation>SCPI Recorder</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>导出为文本文件</source>
        <translation>Save as .txt</translation>
    </message>
    <message>
        <source>导出为例程项目</source>
        <translation>Save as .pro</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>文件打开失败！</source>
        <translation>The file cannot be opened!</translation>
    </message>
    <message>
        <source>项目生成失败！</source>
        <translation>Building the project failed!</translation>
    </message>
</context>
</TS>

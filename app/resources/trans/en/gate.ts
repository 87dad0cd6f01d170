<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CGateSet</name>
    <message>
        <source>门设置</source>
        <translation>Gate Setup</translation>
    </message>
    <message>
        <source>门%1</source>
        <translation>Gate%1</translation>
    </message>
    <message>
        <source>门%1起始:</source>
        <translation>G%1 Start:</translation>
    </message>
    <message>
        <source>门%1长度:</source>
        <translation>G%1 Length:</translation>
    </message>
    <message>
        <source>门%1左参考:</source>
        <translation>Ref%1 Left:</translation>
    </message>
    <message>
        <source>门%1右参考:</source>
        <translation>Ref%1 Right:</translation>
    </message>
    <message>
        <source>自动门</source>
        <translation>Auto Gate</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CTvPmLanAutoFind</name>
    <message>
        <source>检测到IP地址冲突</source>
        <translation>IP Address Conflict</translation>
    </message>
    <message>
        <source>此网络内存在相同IP的设备，设备IP地址为：%1</source>
        <translation>Another device on this network has the IP address %1</translation>
    </message>
    <message>
        <source>检测到主机名称冲突</source>
        <translation>Host Name Conflict</translation>
    </message>
    <message>
        <source>此网络内存在主机名称相同的设备，设备主机名称为：%1</source>
        <translation>Another device on this network has the host name %1</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CTvPmMeterLink</name>
    <message>
        <source>连接设备</source>
        <translation>Connect Device</translation>
    </message>
    <message>
        <source>断开设备</source>
        <translation>Disconnect Device</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>选择所有设备</source>
        <translation>Select All</translation>
    </message>
</context>
<context>
    <name>CTvPmLanConfig</name>
    <message>
        <source>网络配置</source>
        <translation>LAN Configuration</translation>
    </message>
    <message>
        <source>设备选择</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>主机名称</source>
        <translation>Host Name</translation>
    </message>
    <message>
        <source>网络模式</source>
        <translation>Network Mode</translation>
    </message>
    <message>
        <source>IP地址</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>子网掩码</source>
        <translation>Subnet Mask</translation>
    </message>
    <message>
        <source>默认网关</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>静态</source>
        <translation>Static</translation>
    </message>
    <message>
        <source>动态</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>设备%1的%2无效：“%3”</source>
        <translation>The %2 of device %1 is not valid: “%3”</translation>
    </message>
    <message>
        <source>请为设备%1选择网络模式</source>
        <translation>Please choose the network mode of device %1</translation>
    </message>
    <message>
        <source>以下设备的网络配置发送失败：
%1</source>
        <translation>The LAN settings could not be sent to these devices:
%1</translation>
    </message>
</context>
</TS>

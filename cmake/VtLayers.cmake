# The one table of which library stands on which level, from the bottom up.
# A library links, and includes headers of, only libraries on lower lines.
# A new library gets its line here, or the configure step stops.
include(${CMAKE_CURRENT_LIST_DIR}/VtLayerCheck.cmake)

# The firmware package format (plain C++, no Qt): one check, the block slicer
# and the download command for every reader, the simulator included.
vt_layer(format fw_package)
# Reading and replacing files safely, for every layer above.
vt_layer(files vt_files)
# Our platform layers, the utility library, the resources, the simulator and
# FwLoader's package checker and tables.
vt_layer(platform pmtv_obj pmtv visa32 vt_office vt_system vt_resources pmsim_core fwloader_core)
# The instrument driver, the other deliverables (each links no other
# deliverable; LanScout is built from the objects of lanscout_obj) and the
# office export classes.
vt_layer(driver MeterLink lanscout_obj LanScout FwLoader vt_pmtools)
# Widgets and framed bases that need no core.
vt_layer(widgets vt_controls)
# The core object and the program-wide state.
vt_layer(core vt_global)
# Displays, panels and the dialogs that read the core; the service tools window.
vt_layer(views vt_display vt_dialogs vt_servicetools)
# The workers of the main window: acquisition (which drives the views), LAN
# auto-find, firmware upgrade, USB plug detection.
vt_layer(workers vt_acq vt_threads_mdns vt_threads_upgrade vt_threads_udetect)
# The settings panels and their container, which read the core and drive the
# instruments' settings.
vt_layer(panels vt_settings)
# Support windows the main window opens: save/recall of states, error list,
# SCPI recorder, the service area's debug panel and login (which opens the
# tools window), the instrument report and multi-instrument readout, the
# multi-pulse table, the correction tables and calibration factors.
vt_layer(support vt_saveandload vt_errorlist vt_scpirecord vt_debugpanel vt_instrinfo vt_multipulse
         vt_cffdo)
# The main window and start-up, which build everything below.
vt_layer(window vt_mainwnd)

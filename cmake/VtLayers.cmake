# The one table of which library stands on which level, from the bottom up.
# A library links, and includes headers of, only libraries on lower lines.
# A new library gets its line here, or the configure step stops.
include(${CMAKE_CURRENT_LIST_DIR}/VtLayerCheck.cmake)

# Our platform layers, the utility library, the resources and the simulator:
# nothing of ours below them.
vt_layer(platform pmtv_obj pmtv visa32 vt_office vt_system vt_resources pmsim_core)
# The instrument driver and the office export classes.
vt_layer(driver MeterLink vt_pmtools)
# Widgets and framed bases that need no core.
vt_layer(widgets vt_controls)
# The core object and the program-wide state.
vt_layer(core vt_global)
# Displays, panels, the dialogs that read the core and the support windows.
vt_layer(views vt_display vt_dialogs vt_cffdo)
# The acquisition worker, which drives the views.
vt_layer(workers vt_acq)

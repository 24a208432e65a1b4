# Precompiled headers for the Qt side: a src/app or tests/app unit spends most of its time parsing the Qt,
# QCoro and standard headers below, which nearly every one of them includes.
set(ZQ_QT_PRECOMPILED_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstdint> <exception> <filesystem> <functional> <map> <memory>
  <optional> <stdexcept> <string> <string_view> <utility> <vector>
  <QApplication> <QColor> <QCoreApplication> <QEvent> <QHBoxLayout> <QImage> <QKeyEvent> <QLabel> <QMenu>
  <QMouseEvent> <QObject> <QPainter> <QPainterPath> <QPointer> <QScrollBar> <QString> <QVBoxLayout> <QWidget>
  <qcoro/qcorofuture.h> <qcoro/qcorotask.h>)

# orvane_qt_precompiled_headers(<target> [EXTRA <headers>...])
# The target compiles the Qt side's headers once, plus its own EXTRA ones (a test program's GoogleTest).
function(orvane_qt_precompiled_headers target)
  cmake_parse_arguments(ARG "" "" "EXTRA" ${ARGN})
  target_precompile_headers(${target} PRIVATE ${ZQ_QT_PRECOMPILED_HEADERS} ${ARG_EXTRA})
endfunction()

# orvane_reuse_qt_precompiled_headers(<target>)
# A small program built with the application library's flags takes its precompiled headers instead of
# compiling its own.
function(orvane_reuse_qt_precompiled_headers target)
  target_precompile_headers(${target} REUSE_FROM ziver_app)
endfunction()

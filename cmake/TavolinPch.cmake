# Precompiled headers: the standard, Qt and value-model headers nearly every
# file of a library includes (and gtest for the tests) are parsed once instead
# of once per file. Every source still includes what it uses: the clang check
# compiles each file without them.
option(TAVOLIN_PCH "Precompile the headers nearly every file includes" ON)

set(TAVOLIN_PCH_STD <algorithm> <atomic> <condition_variable> <cstdint> <cstring> <functional> <map> <memory>
    <mutex> <optional> <string> <thread> <unordered_map> <utility> <vector>)
set(TAVOLIN_PCH_QT <QByteArray> <QColor> <QDateTime> <QHash> <QList> <QLocale> <QMap> <QObject> <QSet> <QString>
    <QStringList> <QVariant>)
# Above the platform every library includes the value model.
set(TAVOLIN_PCH_VALUES ${CMAKE_SOURCE_DIR}/src/core/values/Values.h)
set(TAVOLIN_PCH_WIDGETS <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QHeaderView>
    <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMainWindow> <QMenu> <QMouseEvent> <QPainter> <QPushButton> <QStyle>
    <QTableView> <QTimer> <QToolButton>)
set(TAVOLIN_PCH_TESTS <gtest/gtest.h>)

# Precompiles the headers for target alone.
function(tavolin_pch target)
  if(TAVOLIN_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# A set of headers precompiled once, in a target that builds nothing else, for
# the targets that name it in tavolin_use_pch. It links what its headers need,
# and nothing that defines macros of its own.
function(tavolin_pch_holder name)
  cmake_parse_arguments(ARG "" "" "LINK;HEADERS" ${ARGN})
  if(NOT TAVOLIN_PCH)
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/${name}.cpp CONTENT "// Precompiles the headers of ${name}.\n")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

function(tavolin_use_pch target holder)
  if(TAVOLIN_PCH)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endif()
endfunction()

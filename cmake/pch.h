#pragma once
// Precompiled Qt headers shared by every module and test.
#include <QtCore>
#include <QtGui>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

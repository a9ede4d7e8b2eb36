// Precompiled header of the viewer: the Qt headers most of its files include.
#pragma once

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QTreeView>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

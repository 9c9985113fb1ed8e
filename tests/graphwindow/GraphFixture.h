#pragma once
// Graph windows opened through the graph table on a small fake main window: an MDI area, a
// temporary folder, the delivered schemes file, a window list and a scripted Save As.

#include "../plot/PlotFixtures.h"
#include "TestSupport.h"
#include "graph/GraphHost.h"
#include "graph/gui/GraphSlots.h"
#include "graph/gui/TGraph.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class FakeGraphHost : public GraphHost {
public:
    explicit FakeGraphHost(const QString& temporary) : temporary(temporary) {
        area.resize(1000, 700);
        area.show();
    }

    QMdiArea* mdiArea() override { return &area; }
    DisplaySurfaces* displaySurfaces() override { return surfaces; }
    void setWindowListEntry(const QString& name, int tag) override {
        const QString suffix = '=' + QString::number(tag);
        for (QString& line : windowList)
            if (line.endsWith(suffix)) {
                line = name + suffix;
                return;
            }
        windowList << name + suffix;
    }
    void removeFromWindowList(int tag) override {
        windowList.removeIf(
            [&](const QString& line) { return line.endsWith('=' + QString::number(tag)); });
    }
    QString temporaryFolder() const override { return temporary + '/'; }
    QString schemesFile() const override { return QDir(programDir()).filePath("GraphSchemes.zep"); }
    bool saveGraphAs(TGraph& graph) override {
        savedAs << graph.DocumentName();
        return saveAsResult;
    }

    QMdiArea area;
    DisplaySurfaces* surfaces = nullptr; // none: nothing is painted
    QString temporary;
    QStringList windowList;
    QStringList savedAs;
    bool saveAsResult = true;
};

class GraphFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid() && data.isValid()); }

    // A plot with a voltage and a current line, length seconds long, one record every step.
    QString plotFile(const QString& name, qint32 length, qint32 step = 10) {
        Records r;
        for (qint32 t = 0; t <= length; t += step) {
            r.push_back(rec(t, ChVoltage, 1200 + (t / step) % 40));
            r.push_back(rec(t, ChCurrent, quint16(qint16(-50 + (t / step) % 90))));
        }
        if (r.back().Time != length)
            r.push_back(rec(length, ChVoltage, 1250));
        const QString path = data.filePath(name);
        EXPECT_TRUE(writePlot(path, r));
        return path;
    }

    // A graph window whose drawing area gives the plot area the wanted width (with one ruler
    // per ticked channel) and a plot height.
    TGraph* open(const QString& path) {
        TGraph* graph = graphs.OpenPlotFile(path);
        EXPECT_NE(graph, nullptr);
        return graph;
    }
    static void sizeDrawingArea(TGraph* graph, int plotAreaWidth, int plotHeight) {
        const QSize wanted(plotAreaWidth + graph->view().PlotLeft + 22 + 121,
                           plotHeight + 22 + 30 + 24);
        QMdiSubWindow* frame = graph->subWindow();
        frame->resize(frame->size() + (wanted - graph->size()));
        QCoreApplication::processEvents();
        ASSERT_EQ(graph->size(), wanted);
    }

    QStringList workingFiles() const {
        return QDir(temp.path()).entryList({"Temp*.tmp"}, QDir::Files, QDir::Name);
    }

    QTemporaryDir temp;
    QTemporaryDir data;
    MessageBoxRecorder boxes;
    FakeGraphHost host{temp.path()};
    GraphSlots graphs{host};
};

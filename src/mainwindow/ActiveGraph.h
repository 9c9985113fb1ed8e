#pragma once
// The graph window that is the active child window, followed for the commands: changed is
// emitted when another graph window (or none) becomes active and whenever the states of the
// active one's document change, so that a command sets its enabled state at that moment and
// never when its menu opens.

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class GraphSlots;
class TGraph;

class ActiveGraph : public QObject {
    Q_OBJECT
public:
    ActiveGraph(GraphSlots& graphs, QObject* parent);

    TGraph* graph() const { return followed; }

signals:
    // graph is the active graph window, or null.
    void changed(TGraph* graph);

private:
    void follow();

    GraphSlots& graphs;
    QPointer<TGraph> followed;
    QMetaObject::Connection states;
    QMetaObject::Connection modified;
};

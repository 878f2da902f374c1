#pragma once

// The list windows of the user's dictionaries (destinations, persons, routes, vehicles) and
// their pick windows (also organizations). They configure the base list window: query, id
// column, visible columns, filters and the search panel; the destinations and persons lists
// also start a new trip for the selected entry.

#include "windows/Objectlistbaseform.h"

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class TListFilterWnd;
class TListMultifilterFrame;
class TListSearchFrame;
class TObjListSidePanelFrame;

// The filter frames of a list window, in the order of its filter panel.
struct TDictionaryFilterSetup
{
    const char *Frame;      // the frame's objectName
    bool Text;              // a free text filter, else the distinct values of the column
    std::int32_t Column;    // the filtered column
    const char *ColumnName; // its key in the section of column names
};

struct TDictionaryListSetup
{
    const char *Name; // the window's objectName and caption key
    const char *Caption;
    std::uint16_t ObjectType;
    std::int32_t Query;
    std::int32_t IdColumn;
    std::vector<double> Ratios;
    std::int32_t DecimalColumns; // columns shown with two decimals (0: none)
    std::vector<TDictionaryFilterSetup> Filters;
};

// What the four list windows share.
class TDictionaryListWnd : public TObjectListBaseWnd
{
    Q_OBJECT

public:
    TDictionaryListWnd(QWidget *AOwner, const TDictionaryListSetup &ASetup, TObjectBaseWnd *AEditWnd);

    void OnShellLoaded() override;

    QWidget *FiltersPanel = nullptr;
    TListSearchFrame *SearchPanel = nullptr;
    TObjListSidePanelFrame *SidePanelFrame = nullptr;
    QMenu *PopupMenu = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *BMenu = nullptr;
    QPushButton *BClose = nullptr;
    // The filter frames by their names (the multi-value frames and the text frames).
    std::vector<QWidget *> FilterFrames;

public slots:
    void BMenuClick();
    void BCloseClick();
    void FormActivate();

protected:
    // The window's own new-trip actions go into the popup menu between two separators.
    void BuildPopupMenu(const std::vector<QAction *> &AOwnActions);
    bool event(QEvent *AEvent) override;

private:
    QByteArray FCaptionKey;
};

class TDestinationsListWnd : public TDictionaryListWnd
{
    Q_OBJECT

public:
    explicit TDestinationsListWnd(QWidget *AOwner = nullptr);

    void UpdateActionStates() override;
    virtual void NewTripForSelected();

    QAction *ANewTrip = nullptr;

public slots:
    void ANewTripExecute();
};

class TPersonsListWnd : public TDictionaryListWnd
{
    Q_OBJECT

public:
    explicit TPersonsListWnd(QWidget *AOwner = nullptr);

    void UpdateActionStates() override;
    virtual void NewTripForSelected(std::uint32_t AKind);

    QAction *ANewDomesticTrip = nullptr;
    QAction *ANewForeignTrip = nullptr;

public slots:
    void ANewDomesticTripExecute();
    void ANewForeignTripExecute();
};

class TRoutesListWnd : public TDictionaryListWnd
{
    Q_OBJECT

public:
    explicit TRoutesListWnd(QWidget *AOwner = nullptr);
};

class TVehiclesListWnd : public TDictionaryListWnd
{
    Q_OBJECT

public:
    explicit TVehiclesListWnd(QWidget *AOwner = nullptr);
};

// ---------------------------------------------------------------------------------------
// Pick windows

struct TDictionaryPickSetup
{
    const char *Name;
    const char *Caption;
    std::uint16_t ObjectType; // 0: none
    std::int32_t Query;
    std::int32_t IdColumn;
    std::vector<std::int32_t> HiddenColumns;
    std::vector<double> Ratios;
    std::int32_t DecimalColumns;
    bool HasSearchPanel;
    bool Sizeable;
};

class TDictionaryPickWnd : public TObjectListBaseWnd
{
    Q_OBJECT

public:
    TDictionaryPickWnd(QWidget *AOwner, const TDictionaryPickSetup &ASetup);

    void OnShellLoaded() override;

    TListSearchFrame *SearchPanel = nullptr;
    QPushButton *BPick = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void BCancelClick();

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    QByteArray FCaptionKey;
    QSize FLeastSize;
};

class TDestinationsPickWnd : public TDictionaryPickWnd
{
    Q_OBJECT

public:
    explicit TDestinationsPickWnd(QWidget *AOwner = nullptr);
    // 1 domestic: destinations in Poland; 2 foreign: the others; any other kind: all. Only
    // the query changes; the caller runs it.
    virtual void SetTripKind(std::int32_t AKind);
};

class TOrganizationsPickWnd : public TDictionaryPickWnd
{
    Q_OBJECT

public:
    explicit TOrganizationsPickWnd(QWidget *AOwner = nullptr);
};

class TPersonsPickWnd : public TDictionaryPickWnd
{
    Q_OBJECT

public:
    explicit TPersonsPickWnd(QWidget *AOwner = nullptr);
};

class TRoutesPickWnd : public TDictionaryPickWnd
{
    Q_OBJECT

public:
    explicit TRoutesPickWnd(QWidget *AOwner = nullptr);
};

class TVehiclesPickWnd : public TDictionaryPickWnd
{
    Q_OBJECT

public:
    explicit TVehiclesPickWnd(QWidget *AOwner = nullptr);
};

// The list windows, made on first use by the list-window manager.
extern TDestinationsListWnd *DestinationsListWnd;
extern TPersonsListWnd *PersonsListWnd;
extern TRoutesListWnd *RoutesListWnd;
extern TVehiclesListWnd *VehiclesListWnd;

// The pick windows, created at start-up.
extern TDestinationsPickWnd *DestinationsPickWnd;
extern TOrganizationsPickWnd *OrganizationsPickWnd;
extern TPersonsPickWnd *PersonsPickWnd;
extern TRoutesPickWnd *RoutesPickWnd;
extern TVehiclesPickWnd *VehiclesPickWnd;

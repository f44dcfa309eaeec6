// `Scene_UI_ScreenSolutions`: the solutions the business-data site proposes for the selected
// problem's symptoms, kept in the problem's cache file; each added solution sends the
// problem to the site.
#pragma once

#include "src/Applications/AI_ExpertSystem/Scene_UI_ScreenProblemRows.h"

class Scene_UI_ScreenSolutions : public Scene_UI_ScreenProblemRows {
    MX_CLASS(Scene_UI_ScreenSolutions, Scene_UI_ScreenProblemRows)
public:
    inline static const mx::String SOLUTION_PAGE = "/php/expertSystem/viewSolutionList.php";

    mx::String listKey() const override { return "Solutions"; }
    mx::String detailsTitle() const override { return "Solution:\n"; }
    void refreshFromNetwork() override;
    // The link replacement of the problem (its sync with an id already known).
    void updateNetworkProblem();
    void _on_Scene__on_Scene_Loaded() override;

    // The solutions cache file of the problem ("" when its key is not a whole number).
    mx::String cacheFile;

    // The CSV copy of a reply table: values as text, "," between, "\n" after each row.
    static mx::String csvText(const mx::Array& table);

protected:
    void rowAdded(const mx::String& id) override;
    void listReply(const mx::String& id, const mx::Variant& table, const mx::String& body,
                   const mx::String& file) override;

private:
    void _ready();
};

#ifndef GAME_CUSTOMERSETTINGS_H
#define GAME_CUSTOMERSETTINGS_H

#include "floor/customerdef.h"

#include "base/str.h"
#include "xml/xmlnode.h"

// The customer configuration: "assets/config/customer.xml" (or its
// enciphered twin), read once and kept parsed. Every child of "dataroot" is
// one group type, named by its child "id"; the first exact match wins.
//
//     TCustomerSettings customers;
//     TCustomerDef def = customers.CreateCustomerDefinition("couple");
class TCustomerSettings {
public:
    // Reads the file through the settings' configuration reader.
    TCustomerSettings();
    // Parses the given text instead (tests).
    explicit TCustomerSettings(const char* text);
    ~TCustomerSettings() {}
    TCustomerSettings(const TCustomerSettings&) = delete;
    TCustomerSettings& operator=(const TCustomerSettings&) = delete;

    // The definition of the type; the default definition (logged) when no
    // entry has that id or the file has none.
    TCustomerDef CreateCustomerDefinition(str id);
    // Fills the record from an entry; nothing when either is null.
    void UpdateCustomerDef(TXmlNode* entry, TCustomerDef* def);
    // What an unknown type is given: the default pacing with every member
    // drawn as "old_male".
    static TCustomerDef DefaultDefinition();

private:
    void Parse(const char* text);

    TXmlNode mConfig;
};

#endif

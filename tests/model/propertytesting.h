#pragma once

// Properties by name, wherever they live: on the model itself or on the area that owns them.

#include "exportsettingstesting.h"
#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "model/exportsettings.h"
#include "model/importsettings.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/reportjob.h"
#include "model/webreviewsession.h"
#include "model/windowrequests.h"
#include "reporttesting.h"
#include "windowrequeststesting.h"

#include <QByteArray>
#include <QObject>
#include <QVariant>

#include <initializer_list>

struct PropertyTesting {
    /// The object that carries the property: the model itself or the area that owns it.
    static QObject &owner(ConverterModel &model, const char *property)
    {
        for (QObject *object : std::initializer_list<QObject *>{&model, &model.messages(), &model.imports(), &model.report(),
                                                                   &model.webReview(), &model.library(), &model.exports(),
                                                                   &model.editing(), &model.requests()}) {
            if (object->metaObject()->indexOfProperty(property) >= 0)
                return *object;
        }
        return model;
    }
    static QVariant property(ConverterModel &model, const char *property)
    {
        return owner(model, property).property(property);
    }
    /// Writes the property through its setter, or, for the flags only the model's jobs and the
    /// save panel raise, as they would. False when there is no such property.
    static bool setProperty(ConverterModel &model, const char *property, const QVariant &value)
    {
        if (QByteArray(property) == "isBuildingReport") {
            ReportTesting::setIsBuildingReport(model, value.toBool());
            return true;
        }
        if (QByteArray(property) == "isExporting") {
            ExportSettingsTesting::setIsExporting(model, value.toBool());
            return true;
        }
        if (QByteArray(property) == "isPreviewingReport") {
            ReportTesting::setIsPreviewingReport(model, value.toBool());
            return true;
        }
        if (QByteArray(property) == "isPreparingShare") {
            WindowRequestsTesting::setIsPreparingShare(model.requests(), value.toBool());
            return true;
        }
        return owner(model, property).setProperty(property, value);
    }
};
